// umbrant-series: reduces files of sun-compass readings with the window's
// answers. main reads the command line; the work is in series/.

#include "convert/ConvertErrors.h"
#include "convert/FormatSettings.h"
#include "convert/TextConversions.h"
#include "series/Layout.h"
#include "series/SeriesRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace {

struct ValueOption {
    const char* name;
    const char* valueName;
    const char* description;
};

constexpr ValueOption kOptions[] = {
    {"output", "FILE", "Write the results to FILE instead of standard output."},
    {"longitude", "DEG", "Longitude (degrees east, 0 to 360) of every reading, instead of a column."},
    {"latitude", "DEG", "Latitude (degrees, north positive) of every reading, instead of a column."},
    {"date", "YYYY-MM-DD", "Local date of every reading, instead of columns."},
    {"hours-to-gmt", "H", "Whole hours added to the clock to give GMT, for every reading."},
    {"utc-offset", "OFFSET",
     "Offset of the clock from UTC (-07:00, +5:30, -7, 5.5, UTC+2, Z; no sign is east), for every "
     "reading."},
    {"time-zone", "NAME",
     "Time zone of the clock by its name in the system's database (Europe/Berlin), for every "
     "reading: the offset in force at each date and time, daylight saving included."},
    {"date-format", "FORMAT",
     "Order of numeric dates in Qt's letters (dd/MM/yyyy, M/d/yy), instead of the locale's short "
     "date. ISO dates (2001-06-21) are always read."},
    {"column", "QUANTITY=HEADER",
     "Take the column HEADER for QUANTITY (longitude, latitude, shadow_angle, time, date, ...), "
     "whatever its name. Repeatable."},
    {"locale", "NAME",
     "Locale of numbers and AM/PM markers (de_DE, C), instead of the environment's."},
    {"delimiter", "CHAR",
     "Field delimiter of input and output (\\t for a tab). Default: the one of \",\", \";\", tab "
     "and \"|\" that splits the header into the most fields."},
    {"high-sun", "DEG", "Warn when the Sun stands higher than DEG degrees. Default: 70."},
    {"summary", "FILE",
     "Check each series and write one CSV record per series to FILE: mean, spread, outliers, drift "
     "and a suggested slip."},
    {"plot", "FILE", "Check each series and draw Y against clock time to FILE (.svg or .png)."},
    {"reject-k", "K",
     "Reject a reading farther from the series' median than K times the scaled median deviation. "
     "Default: 3."},
    {"tolerance", "DEG", "Never reject a reading within DEG degrees of the median. Default: 0.3."},
};

std::optional<std::string> Value(const QCommandLineParser& parser, const char* name) {
    const QString option = QString::fromLatin1(name);
    if (!parser.isSet(option)) {
        return std::nullopt;
    }
    return parser.value(option).toStdString();
}

// A number of an option: "." as the point in every locale, or the
// locale's decimal separator.
std::optional<double> ProgramNumber(const std::string& text, const std::optional<std::string>& localeName) {
    try {
        const QLocale locale = localeName ? QLocale(QString::fromStdString(*localeName)) : QLocale();
        return series::OptionReal(text, convert::FormatSettingsFromLocale(locale));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A picture needs fonts, and fonts the GUI application, on the offscreen
// platform since nothing is shown; other runs keep the lighter core one.
bool AsksForPicture(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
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

int UsageError(const QString& message) {
    std::fprintf(stderr, "umbrant-series: %s\nTry 'umbrant-series --help' for more information.\n",
                 qPrintable(message));
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::unique_ptr<QCoreApplication> app;
    if (AsksForPicture(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const QtMessageHandler previous = qInstallMessageHandler(QuietStartupNotes);
        app = std::make_unique<QGuiApplication>(argc, argv);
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
        "moment in UTC and a note. Exit status: 0 all reduced, 1 some could not be, 2 usage\n"
        "or file error."));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const ValueOption& o : kOptions) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.name),
                                            QString::fromUtf8(o.description),
                                            QString::fromLatin1(o.valueName)));
    }
    parser.addOption(QCommandLineOption(QStringLiteral("no-reject"),
                                        QStringLiteral("Check each series without rejecting any reading.")));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("CSV files with a header row; - or none for standard input."),
                                 QStringLiteral("[FILE...]"));
    if (!parser.parse(QCoreApplication::arguments())) {
        return UsageError(parser.errorText());
    }
    if (parser.isSet(QStringLiteral("help"))) {
        parser.showHelp(0);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parser.showVersion();
    }

    series::RunOptions options;
    for (const QString& file : parser.positionalArguments()) {
        options.inputs.push_back(file.toStdString());
    }
    options.output = Value(parser, "output");
    options.quantities.longitude = Value(parser, "longitude");
    options.quantities.latitude = Value(parser, "latitude");
    options.quantities.date = Value(parser, "date");
    options.quantities.hoursToGmt = Value(parser, "hours-to-gmt");
    options.quantities.utcOffset = Value(parser, "utc-offset");
    options.quantities.timeZone = Value(parser, "time-zone");
    for (const QString& column : parser.values(QStringLiteral("column"))) {
        options.quantities.columns.push_back(column.toStdString());
    }
    options.dateFormat = Value(parser, "date-format");
    options.localeName = Value(parser, "locale");
    options.delimiter = Value(parser, "delimiter");
    const struct {
        const char* name;
        double* value;
    } numbers[] = {
        {"high-sun", &options.highSunDegrees},
        {"reject-k", &options.rejection.k},
        {"tolerance", &options.rejection.toleranceDegrees},
    };
    for (const auto& number : numbers) {
        if (const auto text = Value(parser, number.name)) {
            const std::optional<double> value = ProgramNumber(*text, options.localeName);
            if (!value) {
                return UsageError(QStringLiteral("--%1: not a number: \"%2\"")
                                      .arg(QString::fromLatin1(number.name), QString::fromStdString(*text)));
            }
            *number.value = *value;
        }
    }
    options.summary = Value(parser, "summary");
    options.plot = Value(parser, "plot");
    options.rejection.enabled = !parser.isSet(QStringLiteral("no-reject"));
    options.showProgress = isatty(STDERR_FILENO) != 0;
    options.showSummary = options.showProgress;
    return series::RunSeries(options, {});
}
