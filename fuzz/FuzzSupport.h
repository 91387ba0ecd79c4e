#pragma once
// What the fuzz targets share: the format settings an input picks with its
// first byte, and a check that stops the run with a message.

#include "convert/FormatSettings.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Settings of the locales the conversions must hold up under: full stop and
// comma separators, the Arabic separator U+066B with Arabic designators, the
// Japanese designators, and Spanish designators with dots and blanks.
inline convert::FormatSettings SettingsFor(std::uint8_t selector) {
    convert::FormatSettings s;
    switch (selector % 5) {
    case 0:
        break;
    case 1:
        s.decimalSeparator = QStringLiteral(",");
        break;
    case 2:
        s.decimalSeparator = QString(QChar(0x066B));
        s.timeAmString = QStringLiteral("ص");
        s.timePmString = QStringLiteral("م");
        break;
    case 3:
        s.timeAmString = QStringLiteral("午前");
        s.timePmString = QStringLiteral("午後");
        break;
    case 4:
        s.decimalSeparator = QStringLiteral(",");
        s.timeAmString = QStringLiteral("a. m.");
        s.timePmString = QStringLiteral("p. m.");
        break;
    }
    return s;
}

inline QString TextOf(const std::uint8_t* data, std::size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

[[noreturn]] inline void Fail(const char* what, const QString& text) {
    std::fprintf(stderr, "property failed: %s\ntext: [%s]\n", what, text.toUtf8().constData());
    std::abort();
}

inline void Check(bool holds, const char* what, const QString& text) {
    if (!holds) {
        Fail(what, text);
    }
}

}  // namespace fuzz
