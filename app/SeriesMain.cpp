// umbrant-series: reduces files of sun-compass readings with the window's
// answers. main reads the command line; the work is in series/.

#include "series/Layout.h"
#include "files/OutputFile.h"
#include "series/SafeText.h"
#include "app/RawArguments.h"
#include "app/SeriesArguments.h"
#include "app/SeriesRun.h"
#include "files/StandardStreams.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A picture needs fonts, and fonts the GUI application, on the offscreen
// platform since nothing is shown; other runs keep the lighter core one.
bool AsksForPicture(int argc, char* argv[]) {
    // Scans the bare words because the answer decides which application object to make, and that
    // must exist before Qt's parser gets its arguments. Both "--plot FILE" and "--plot=FILE"
    // count. Another option's value that happens to read "--plot" merely brings in the heavier
    // application.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // After "--" every word is a file name, even one spelled --plot.
        if (argument == "--") {
            break;
        }
        if (argument == "--plot" || argument.starts_with("--plot=")) {
            return true;
        }
    }
    return false;
}

// Drops the platform's start-up notes (a missing XDG_RUNTIME_DIR, say):
// they say nothing about the readings. Errors still go through.
void QuietStartupNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "umbrant-series: %s\n", qPrintable(message));
    }
}

// Returns the status instead of exiting, so main can return it and its objects are destroyed in
// the usual way.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "umbrant-series: %s\nTry 'umbrant-series --help' for more information.\n",
                 message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Must come before anything opens a file: with descriptor 0, 1 or 2 closed, the next file
    // opened would take that number and receive what is meant for the standard stream.
    series::OpenClosedStandardDescriptors();
    std::unique_ptr<QCoreApplication> app;
    if (AsksForPicture(argc, argv)) {
        // Qt reads this variable while QGuiApplication is constructed, so it has to be set first.
        // It replaces a platform set in the environment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QtMessageHandler previous = qInstallMessageHandler(QuietStartupNotes);
        app = std::make_unique<QGuiApplication>(argc, argv);
        // The quiet handler covers the construction only; later Qt messages go where they went
        // before.
        qInstallMessageHandler(previous);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("umbrant-series"));
    QCoreApplication::setApplicationVersion(QStringLiteral(UMBRANT_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reduces sun-compass readings in CSV files (or standard input) with the answers of the\n"
        "Umbrant window: each record gets the Sun's azimuth and altitude, the Y angle, the\n"
        "moment in UTC and a note. With --magic or --sam, reads field notebooks (or lab\n"
        "site sheets) and writes MagIC tables or magnetometer localities instead. Exit status: 0 all reduced, 1 some could not be, 2 usage or file\n"
        "error."));
    parser.addHelpOption();
    parser.addVersionOption();
    series::AddSeriesOptions(parser);
    // parse() rather than process(), which would print the error and exit with status 1 by itself;
    // a usage error here has to give 2. In return, help and version must be handled by hand below.
    if (!parser.parse(QCoreApplication::arguments())) {
        return UsageError(series::Shown(parser.errorText().toStdString()));
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // showHelp and showVersion exit the program and do not return, so nothing below runs for
        // them.
        parser.showHelp(0);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parser.showVersion();
    }

    // The words are taken from argv as bytes, since the parser's QStrings may have lost what is no
    // valid text. This comes after the application is made because Qt may remove its own arguments
    // from argc and argv; both lists then hold the same words.
    std::vector<std::string_view> words(argv + 1, argv + argc);
    const series::RawArguments raw(words);
    series::RunOptions options;
    try {
        options = series::SeriesOptionsOf(parser, raw.FileNames());
    } catch (const series::UsageError& error) {
        return UsageError(error.what());
    }
    // Progress and the readable summary go to standard error only when that is a terminal, so a
    // log or pipe gets just the messages.
    options.showProgress = isatty(STDERR_FILENO) != 0;
    options.showSummary = options.showProgress;
    series::InstallInterruptCleanup();
    // The empty braces ask for the default streams, and the run's status becomes the program's.
    return series::RunSeries(options, {});
}
