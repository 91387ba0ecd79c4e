/*
 * Defines the command's options and turns a parsed command line into RunOptions. One table feeds
 * both the parser and the lookup of descriptions, while SeriesOptionsOf asks for each option by
 * name, so the two must be kept in step. Most values pass on as the text that was typed; only the
 * plain numbers and the byte limit are converted and refused here. An option not given leaves its
 * field as RunOptions starts it.
 */
#include "app/SeriesArguments.h"

#include "convert/FormatSettings.h"
#include "series/Layout.h"
#include "series/RunErrors.h"
#include "series/SafeText.h"

#include <QCommandLineOption>
#include <QLocale>

#include <charconv>
#include <optional>

namespace series {
namespace {

// Points at string literals, so the table can be constexpr and the pointers stay valid for the
// whole run.
struct ValueOption {
    const char* name;
    const char* valueName;
    const char* description;
};

// A new row appears in the help and in ValueOptionDescription by itself, but has no effect until
// SeriesOptionsOf reads its name too. The defaults named in these texts are words only: a changed
// default has to be changed here as well.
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

// Tells an option not given from one given empty: "--location=" gives an empty string, not
// nullopt. When an option is repeated, Qt's value() gives the last one.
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
    // An exception from the conversion becomes no value, because only the caller knows which
    // option to name in its message. Without a locale name, QLocale() is the program's default
    // locale.
    try {
        const QLocale locale = localeName ? QLocale(QString::fromStdString(*localeName)) : QLocale();
        return series::OptionReal(text, convert::FormatSettingsFromLocale(locale));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void AddSeriesOptions(QCommandLineParser& parser) {
    for (const ValueOption& o : kOptions) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(o.name), QString::fromUtf8(o.description),
                                            QString::fromLatin1(o.valueName)));
    }
    // Made without a value name, which is what makes it a switch to Qt. It therefore stays out of
    // kOptions, and ValueOptionDescription finds nothing for it.
    parser.addOption(QCommandLineOption(QStringLiteral("no-reject"),
                                        QStringLiteral("Check each series without rejecting any reading.")));
    // Only the help text comes from this; the files themselves are read from
    // positionalArguments().
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("CSV files with a header row; - or none for standard input."),
                                 QStringLiteral("[FILE...]"));
}

std::optional<std::string> ValueOptionDescription(std::string_view name) {
    for (const ValueOption& o : kOptions) {
        // The name is compared whole and without its dashes: "plot" is found, "--plot" is not.
        if (name == o.name) {
            return std::string(o.description);
        }
    }
    return std::nullopt;
}

RunOptions SeriesOptionsOf(const QCommandLineParser& parser,
                           const std::function<std::string(const QString&)>& fileName) {
    // Like Value, but the text goes through fileName. A file name may hold bytes that are no valid
    // text, which a QString cannot carry through unchanged, so the caller supplies the bytes.
    const auto fileOption = [&](const char* name) -> std::optional<std::string> {
        const QString option = QString::fromLatin1(name);
        if (!parser.isSet(option)) {
            return std::nullopt;
        }
        return fileName(parser.value(option));
    };

    RunOptions options;
    for (const QString& file : parser.positionalArguments()) {
        options.inputs.push_back(fileName(file));
    }
    options.output = fileOption("output");
    options.summary = fileOption("summary");
    options.plot = fileOption("plot");
    options.quantities.longitude = Value(parser, "longitude");
    options.quantities.latitude = Value(parser, "latitude");
    options.quantities.date = Value(parser, "date");
    options.quantities.hoursToGmt = Value(parser, "hours-to-gmt");
    options.quantities.utcOffset = Value(parser, "utc-offset");
    options.quantities.timeZone = Value(parser, "time-zone");
    // values() gives every --column in the order typed, where value() would keep only the last.
    for (const QString& column : parser.values(QStringLiteral("column"))) {
        options.quantities.columns.push_back(column.toStdString());
    }
    options.dateFormat = Value(parser, "date-format");
    // Has to be set before the numbers below, whose decimal separator depends on it: with de_DE,
    // "--high-sun 65,5" can be read as 65.5.
    options.localeName = Value(parser, "locale");
    options.delimiter = Value(parser, "delimiter");
    // Each entry points straight at a field of options, so a number is stored only once it has
    // been read, and an option not given leaves the default in place. A further plain number needs
    // only a row here and one in kOptions.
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
                throw UsageError(std::string("--") + number.name + ": not a number: " + QuotedShown(*text));
            }
            *number.value = *value;
        }
    }
    // Kept apart from the table above because this field is optional: left empty, it still tells
    // that no tolerance was given, and the default differs between Y angles and declinations.
    if (const auto text = Value(parser, "tolerance")) {
        options.tolerance = ProgramNumber(*text, options.localeName);
        if (!options.tolerance) {
            throw UsageError("--tolerance: not a number: " + QuotedShown(*text));
        }
    }
    if (const auto text = Value(parser, "max-record-bytes")) {
        std::size_t bytes = 0;
        // from_chars ignores the locale and takes no sign or leading space. It stops at the first
        // character that is no digit, so the end must be checked too: "16M" reads 16, stops at the
        // M and is refused. Empty text and a number too large for size_t come back as errors in
        // ec, and "0" fails the last test.
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), bytes);
        if (ec != std::errc() || end != text->data() + text->size() || bytes < 1) {
            throw UsageError("--max-record-bytes: a whole number of bytes, at least 1, not " + QuotedShown(*text));
        }
        options.maxRecordBytes = bytes;
    }
    options.magic = fileOption("magic");
    options.sam = fileOption("sam");
    options.orientationConvention = Value(parser, "orientation-convention");
    options.sampleNaming = Value(parser, "sample-naming");
    options.declination = Value(parser, "declination");
    options.location = Value(parser, "location");
    options.shadowDial = Value(parser, "shadow-dial");
    // The switch is negative and the field positive: rejection is on unless --no-reject is given.
    options.rejection.enabled = !parser.isSet(QStringLiteral("no-reject"));
    return options;
}

}  // namespace series
