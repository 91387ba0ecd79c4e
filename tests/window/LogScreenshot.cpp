// Draws the README's picture of the window: a morning's series typed into
// the form, one reading six degrees off and rejected, the check and its
// picture. Usage: umbrant_log_screenshot OUT.png (offscreen or on a display).

#include "window/log/LogCheck.h"
#include "window/log/LogTable.h"
#include "window/form/UmbrantMain.h"
#include "window/UmbrantWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: umbrant_log_screenshot OUT.png\n");
        return 2;
    }
    QTemporaryDir state;
    UmbrantWindow window(state.path());
    window.Form()->setLocale(QLocale::c());
    window.SetCloseAsker([] { return QMessageBox::Discard; });
    window.show();
    TForm1* form = window.Form();
    const auto typeInto = [](QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    typeInto(form->LonEdit, QStringLiteral("237.8"));
    typeInto(form->LatEdit, QStringLiteral("37.45"));
    typeInto(form->HrsToUTZ, QStringLiteral("7"));
    typeInto(form->MonthEdit, QStringLiteral("6"));
    typeInto(form->DayEdit, QStringLiteral("21"));
    // Readings of one mark, Y about 100 degrees; the fifth misread by six.
    const char* shadows[] = {"84.2", "83.4", "82.6", "81.9", "87.1", "80.3", "79.6", "78.8"};
    for (int i = 0; i < 8; ++i) {
        typeInto(form->ShadowAngleEdit, QString::fromLatin1(shadows[i]));
        QTest::keyClick(form->ShadowAngleEdit, Qt::Key_Return);
        typeInto(form->TimeEdit, QStringLiteral("9.%1.0").arg(10 + 5 * i));
        QTest::keyClick(form->TimeEdit, Qt::Key_Return);
    }
    window.Check().Refresh();
    QApplication::processEvents();
    window.Table()->scrollToTop();
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
