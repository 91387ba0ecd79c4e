// umbrant-series: reduces files of sun-compass readings with the window's
// answers. main reads the command line; the work is in series/.

#include "convert/ConvertErrors.h"
#include "convert/FormatSettings.h"
#include "convert/TextConversions.h"
#include "series/Layout.h"
#include "files/OutputFile.h"
#include "series/SafeText.h"
#include "app/SeriesRun.h"
#include "files/StandardStreams.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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
    {"tolerance", "DEG",
     "Never reject a reading within DEG degrees of the median. Default: 0.3, and 1 for the declinations of a "
     "compass column."},
    {"magic", "DIR",
     "Read field notebooks (first line \"tab\", a tab and the location) and write the MagIC tables "
     "samples.txt, sites.txt and locations.txt to DIR (made when missing)."},
    {"sam", "DIR",
     "Read field notebooks or lab site sheets and write each site's locality for the magnetometer's "
     "software to DIR/SITE (SITE.sam and a file per sample; the measurements in a sample file are "
     "kept). May go with --magic."},
    {"orientation-convention", "N",
     "How a notebook's mag_azimuth and field_dip give the lab azimuth and dip: 1 to 6 or 8. "
     "Default: 1 (a Pomeroy-type device's azimuth and hade)."},
    {"sample-naming", "N",
     "How a notebook's sample names give their sites: 1 (drop the last character), 2 (before the "
     "first -), 3 (before the first .), 4-Z (drop the last Z characters), 5 (the sample), 7-Z (the "
     "first Z characters). Default: 1; a site_name cell wins."},
    {"declination", "D",
     "The declination of a notebook's magnetic azimuths: model (IGRF-14 at each sample's place and "
     "time), DEGREES east, none (already corrected), or site (each site's own mean of sun less "
     "magnetic azimuths, where at least three samples agree). Default: model."},
    {"location", "NAME", "The location of a notebook's sites, instead of its first line's."},
    {"shadow-dial", "DIRECTION",
     "Which way the shadow dial's degrees run: counterclockwise (the default, the readings as they "
     "are) or clockwise (each shadow angle read as 360 less it first), for CSV readings, notebooks "
     "and site sheets alike."},
    {"max-record-bytes", "N",
     "Stop at a record (or header) longer than N bytes, before the memory is spent. Default: "
     "16777216 (16 MiB)."},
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

int UsageError(const std::string& message) {
    std::fprintf(stderr, "umbrant-series: %s\nTry 'umbrant-series --help' for more information.\n",
                 message.c_str());
    return 2;
}

// The command line's words as the system gave them. Qt decodes them as
// UTF-8, which loses bytes that are no UTF-8 (a file name in Latin-1, say);
// file names are taken back to these bytes, so they reach the system as
// typed.
class RawArguments {
public:
    RawArguments(int argc, char* argv[]) {
        for (int i = 1; i < argc; ++i) {
            const std::string_view word = argv[i];
            Add(word);
            if (word.starts_with("--") && word.find('=') != std::string_view::npos) {
                Add(word.substr(word.find('=') + 1));  // --output=FILE
            }
        }
    }

    // The bytes of the word that decodes to text; nullopt when two words of
    // different bytes decode alike and cannot be told apart.
    std::optional<std::string> Bytes(const QString& text) const {
        for (const auto& [decoded, raw] : words_) {
            if (decoded == text) {
                for (const auto& [otherDecoded, otherRaw] : words_) {
                    if (otherDecoded == text && otherRaw != raw) {
                        return std::nullopt;
                    }
                }
                return raw;
            }
        }
        return text.toStdString();
    }

private:
    void Add(std::string_view word) {
        words_.emplace_back(QString::fromLocal8Bit(word.data(), static_cast<qsizetype>(word.size())),
                            std::string(word));
    }
    std::vector<std::pair<QString, std::string>> words_;
};

}  // namespace

int main(int argc, char* argv[]) {
    series::OpenClosedStandardDescriptors();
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
        "moment in UTC and a note. With --magic or --sam, reads field notebooks (or lab\n"
        "site sheets) and writes MagIC tables or magnetometer localities instead. Exit status: 0 all reduced, 1 some could not be, 2 usage or file\n"
        "error."));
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
        return UsageError(series::Shown(parser.errorText().toStdString()));
    }
    if (parser.isSet(QStringLiteral("help"))) {
        parser.showHelp(0);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parser.showVersion();
    }

    const RawArguments raw(argc, argv);
    const auto fileName = [&raw](const QString& text) {
        const std::optional<std::string> bytes = raw.Bytes(text);
        if (!bytes) {
            throw series::UsageError("two file names differ only in bytes that are not UTF-8: " +
                                     series::QuotedShown(text.toStdString()));
        }
        return *bytes;
    };
    const auto fileOption = [&](const char* name) -> std::optional<std::string> {
        const QString option = QString::fromLatin1(name);
        if (!parser.isSet(option)) {
            return std::nullopt;
        }
        return fileName(parser.value(option));
    };

    series::RunOptions options;
    try {
        for (const QString& file : parser.positionalArguments()) {
            options.inputs.push_back(fileName(file));
        }
        options.output = fileOption("output");
        options.summary = fileOption("summary");
        options.plot = fileOption("plot");
    } catch (const series::UsageError& error) {
        return UsageError(error.what());
    }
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
    };
    for (const auto& number : numbers) {
        if (const auto text = Value(parser, number.name)) {
            const std::optional<double> value = ProgramNumber(*text, options.localeName);
            if (!value) {
                return UsageError(std::string("--") + number.name + ": not a number: " +
                                  series::QuotedShown(*text));
            }
            *number.value = *value;
        }
    }
    if (const auto text = Value(parser, "tolerance")) {
        options.tolerance = ProgramNumber(*text, options.localeName);
        if (!options.tolerance) {
            return UsageError("--tolerance: not a number: " + series::QuotedShown(*text));
        }
    }
    if (const auto text = Value(parser, "max-record-bytes")) {
        std::size_t bytes = 0;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), bytes);
        if (ec != std::errc() || end != text->data() + text->size() || bytes < 1) {
            return UsageError("--max-record-bytes: a whole number of bytes, at least 1, not " +
                              series::QuotedShown(*text));
        }
        options.maxRecordBytes = bytes;
    }
    try {
        options.magic = fileOption("magic");
        options.sam = fileOption("sam");
    } catch (const series::UsageError& error) {
        return UsageError(error.what());
    }
    options.orientationConvention = Value(parser, "orientation-convention");
    options.sampleNaming = Value(parser, "sample-naming");
    options.declination = Value(parser, "declination");
    options.location = Value(parser, "location");
    options.shadowDial = Value(parser, "shadow-dial");
    options.rejection.enabled = !parser.isSet(QStringLiteral("no-reject"));
    options.showProgress = isatty(STDERR_FILENO) != 0;
    options.showSummary = options.showProgress;
    series::InstallInterruptCleanup();
    return series::RunSeries(options, {});
}
