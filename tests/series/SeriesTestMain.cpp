// The series tests run in a GUI application on the offscreen platform: the
// picture of a run draws text, and fonts need one.

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// The platform's start-up notes (a missing XDG_RUNTIME_DIR) are no test output.
void QuietStartupNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous = qInstallMessageHandler(QuietStartupNotes);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(previous);
    return RUN_ALL_TESTS();
}
