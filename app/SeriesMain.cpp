// umbrant-series: reduces files of sun-compass readings with the window's
// answers. main reads the command line; the work is in series/.

#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "series/SeriesRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>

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
     "Offset of the clock from UTC (Z, +hh:mm, -hh:mm, +hhmm, +hh, +5.5), for every reading."},
    {"locale", "NAME",
     "Locale of numbers and AM/PM markers (de_DE, C), instead of the environment's."},
    {"delimiter", "CHAR",
     "Field delimiter of input and output (\\t for a tab). Default: \",\", or \";\" where the "
     "decimal separator is a comma."},
    {"high-sun", "DEG", "Warn when the Sun stands higher than DEG degrees. Default: 70."},
};

std::optional<std::string> Value(const QCommandLineParser& parser, const char* name) {
    const QString option = QString::fromLatin1(name);
    if (!parser.isSet(option)) {
        return std::nullopt;
    }
    return parser.value(option).toStdString();
}

int UsageError(const QString& message) {
    std::fprintf(stderr, "umbrant-series: %s\nTry 'umbrant-series --help' for more information.\n",
                 qPrintable(message));
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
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
    options.localeName = Value(parser, "locale");
    options.delimiter = Value(parser, "delimiter");
    if (const auto highSun = Value(parser, "high-sun")) {
        try {
            // A program setting, not a reading: always with "." as the point.
            options.highSunDegrees = convert::TextToReal(QString::fromStdString(*highSun), {});
        } catch (const std::exception&) {
            return UsageError(QStringLiteral("--high-sun: not a number of degrees: \"%1\"")
                                  .arg(QString::fromStdString(*highSun)));
        }
    }
    options.showProgress = isatty(STDERR_FILENO) != 0;
    return series::RunSeries(options, {});
}
