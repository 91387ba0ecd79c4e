// Umbrant: the calculator window with the log of its series and the
// samples of the notebooks and site sheets it opens, shown until it is
// closed. Files are read, oriented and written as umbrant-series does.

#include "app/LogFileReading.h"
#include "app/SampleCalls.h"
#include "app/WindowArguments.h"
#include "window/log/LogJournal.h"
#include "window/form/ScaleFactor.h"
#include "window/samples/SamplesView.h"
#include "window/UmbrantWindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// --help and --version answered; true when one was.
bool Answered(const series::WindowArguments& arguments) {
    if (!arguments.error.isEmpty()) {
        return false;
    }
    if (arguments.help) {
        std::fputs(qUtf8Printable(arguments.helpText), stdout);
        return true;
    }
    if (arguments.version) {
        std::printf("umbrant %s\n", UMBRANT_VERSION);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    window::DropUnusableScaleFactor();
    // --help and --version are answered before the window's platform is
    // asked for, so they work with no display. (Qt's own options, such as
    // -platform, are taken out only by QApplication: read again below.)
    QStringList raw;
    for (int i = 0; i < argc; ++i) {
        raw << QString::fromLocal8Bit(argv[i]);
    }
    if (Answered(series::ParseWindowArguments(raw))) {
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Umbrant"));
    QApplication::setApplicationName(QStringLiteral("umbrant"));
    const series::WindowArguments arguments = series::ParseWindowArguments(QApplication::arguments());
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "umbrant: %s\nTry 'umbrant --help' for more information.\n", qUtf8Printable(arguments.error));
        return 2;
    }
    if (Answered(arguments)) {
        return 0;
    }
    UmbrantWindow window(LogJournal::DefaultFolder());
    window.SetFileReader(series::ReaderOfOpenedFiles(arguments));
    window.SetSampleFunctions(series::SampleFunctionsForWindow());
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    if (!arguments.files.isEmpty()) {
        if (arguments.optionsGiven) {
            window.Samples()->SetOptions(arguments.options);
        }
        QStringList notebooks, readings;
        for (const QString& file : arguments.files) {
            (UmbrantWindow::IsSamplesFile(file) ? notebooks : readings) << file;
        }
        for (const QString& message : series::OptionsNotApplied(arguments, notebooks, readings)) {
            window.Say(message);
        }
        window.OpenFiles(arguments.files);
    }
    return QApplication::exec();
}
