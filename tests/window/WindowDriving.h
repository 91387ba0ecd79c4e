#pragma once
// What the window's tests share: umbrant-series run on a text, and keys
// pressed and typed to whatever has the focus, as a person presses them.

#include "app/SeriesRun.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

// umbrant-series run on text as its input: its standard output, and its
// standard error in err; with summary set, --summary written there.
inline QString SeriesOutputOf(const QString& text, const QString& summary = {}, QString* err = nullptr) {
    QTemporaryDir scratch;
    const QString input = scratch.path() + QStringLiteral("/input.csv");
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
        return QStringLiteral("(no input)");
    }
    file.close();
    char* outData = nullptr;
    char* errData = nullptr;
    std::size_t outSize = 0, errSize = 0;
    std::FILE* out = open_memstream(&outData, &outSize);
    std::FILE* errStream = open_memstream(&errData, &errSize);
    series::RunOptions options;
    options.inputs = {input.toStdString()};
    options.localeName.emplace(1, 'C');
    if (!summary.isEmpty()) {
        options.summary = summary.toStdString();
    }
    series::RunSeries(options, {.in = stdin, .out = out, .err = errStream, .interrupted = {}});
    std::fclose(out);
    std::fclose(errStream);
    const QString result = QString::fromUtf8(outData, static_cast<qsizetype>(outSize));
    if (err != nullptr) {
        *err = QString::fromUtf8(errData, static_cast<qsizetype>(errSize)).replace(input, QStringLiteral("FILE"));
    }
    std::free(outData);
    std::free(errData);
    return result;
}

inline QString SummaryOf(const QString& rows) {
    QTemporaryDir scratch;
    const QString path = scratch.path() + QStringLiteral("/summary.csv");
    SeriesOutputOf(rows, path);
    QFile written(path);
    return written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QStringLiteral("(none)");
}

inline QString FocusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Each key to whatever has the focus when it is pressed (a cell's editor
// takes the focus at the first key).
inline void Type(const QString& text) {
    for (const QChar c : text) {
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
}

