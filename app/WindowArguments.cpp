/*
 * Turns the window's command line into two sets of options, one for notebooks and sheets and one
 * for CSV readings, and carries them to where files are opened. Parsing comes first and fills a
 * WindowArguments. From that, one function builds the reader which applies the CSV options to the
 * files named on the command line, and another words the messages about options that did not suit
 * the kinds of file opened. Option values are carried as text and not checked here.
 */
#include "app/WindowArguments.h"

#include "app/LogFileReading.h"

#include <QCommandLineParser>

namespace series {

// The first element of arguments is taken as the program name, as QCommandLineParser expects.
// Nothing is printed and the process is not ended: help, version and errors are handed back for
// the caller to act on, so error has to be looked at before the rest. After a parse error the
// other fields keep their defaults; after a clash of clock options, help, version and files are
// already filled in.
WindowArguments ParseWindowArguments(const QStringList& arguments) {
    WindowArguments out;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The sun-compass calculator. Files of readings (CSV) open into its log, field notebooks and lab "
        "site sheets into its samples view; the options below are umbrant-series' own, for the files "
        "named here (the samples view then changes them per file)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const auto valued = [](const char* name, const char* text, const char* value) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(text), QString::fromLatin1(value));
    };
    const QCommandLineOption longitude =
        valued("longitude", "Longitude (degrees east, 0 to 360) of every reading of the CSV files, instead of a "
                            "column. Not for notebooks and sheets: their places are their own.", "DEG");
    const QCommandLineOption latitude =
        valued("latitude", "Latitude (degrees, north positive) of every reading of the CSV files, instead of a "
                           "column. Not for notebooks and sheets.", "DEG");
    const QCommandLineOption date = valued(
        "date", "Local date of every reading of the CSV files, instead of columns. Not for notebooks and sheets.",
        "YYYY-MM-DD");
    const QCommandLineOption hours =
        valued("hours-to-gmt", "Whole hours added to the clock to give GMT: CSV files, notebooks and sheets.", "HOURS");
    const QCommandLineOption utc =
        valued("utc-offset", "The clock's offset from UTC (-7, +5:30): CSV files, notebooks and sheets.", "OFFSET");
    const QCommandLineOption zone =
        valued("time-zone", "The clock's time zone (America/Denver): CSV files, notebooks and sheets.", "ZONE");
    const QCommandLineOption declination =
        valued("declination", "model, DEGREES, none or site: notebooks and sheets.", "WHICH");
    const QCommandLineOption convention = valued("orientation-convention", "1 to 6 or 8: notebooks.", "N");
    const QCommandLineOption naming = valued("sample-naming", "1, 2, 3, 4-Z, 5 or 7-Z: notebooks.", "RULE");
    const QCommandLineOption location =
        valued("location", "Instead of the files' own: notebooks and sheets.", "NAME");
    const QCommandLineOption dial = valued(
        "shadow-dial", "clockwise or counterclockwise: CSV files, notebooks and sheets alike.", "DIRECTION");
    parser.addOptions(
        {help, version, longitude, latitude, date, hours, utc, zone, declination, convention, naming, location, dial});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Readings, notebooks or site sheets to open."),
                                 QStringLiteral("[FILE...]"));
    // parse() reports an unknown option or a missing value by returning false, where process()
    // would print the message and exit.
    if (!parser.parse(arguments)) {
        out.error = parser.errorText();
        return out;
    }
    out.help = parser.isSet(help);
    out.version = parser.isSet(version);
    // Before QCoreApplication there is no program name: it is umbrant's.
    out.helpText = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("umbrant"));
    out.files = parser.positionalArguments();

    using Clock = samples::SampleOptions::Clock;
    // Counts different clock options, not occurrences: --utc-offset given twice counts once and
    // value() returns the last, while --utc-offset with --time-zone counts two and is refused
    // below.
    int clocks = 0;
    for (const auto& [option, clock] : {std::pair{&hours, Clock::HoursToGmt}, std::pair{&utc, Clock::UtcOffset},
                                        std::pair{&zone, Clock::TimeZone}}) {
        if (parser.isSet(*option)) {
            ++clocks;
            out.options.clock = clock;
            out.options.clockValue = parser.value(*option);
        }
    }
    if (clocks > 1) {
        out.error = QStringLiteral("--hours-to-gmt, --utc-offset and --time-zone: give one of them at most");
        return out;
    }
    // value() gives an empty string for an option that was not given, so for these fields empty
    // means not set.
    out.options.declination = parser.value(declination);
    out.options.convention = parser.value(convention);
    out.options.naming = parser.value(naming);
    out.options.location = parser.value(location);
    out.options.shadowDial = parser.value(dial);
    // Compares with a default SampleOptions, so it covers the notebook and sheet options and the
    // clock. --longitude 250 alone leaves it false, as that value goes to readingOptions.
    out.optionsGiven = !(out.options == samples::SampleOptions{});

    // Keeps "not given" apart from "given but empty": without --date the result is nullopt, with
    // --date= it holds an empty string.
    const auto given = [&parser](const QCommandLineOption& option) {
        return parser.isSet(option) ? std::optional<std::string>(parser.value(option).toStdString()) : std::nullopt;
    };
    // The clock and the shadow dial are stored a second time here because CSV files are read with
    // RunOptions and notebooks with SampleOptions; a change to either option has to reach both.
    RunOptions& reading = out.readingOptions;
    reading.quantities.longitude = given(longitude);
    reading.quantities.latitude = given(latitude);
    reading.quantities.date = given(date);
    reading.quantities.hoursToGmt = given(hours);
    reading.quantities.utcOffset = given(utc);
    reading.quantities.timeZone = given(zone);
    reading.shadowDial = given(dial);
    return out;
}

// The returned reader holds its own copies of the file list and options, so it may outlive
// arguments. Files opened later by other means get the plain reading, without the command line's
// options.
FileReader ReaderOfOpenedFiles(const WindowArguments& arguments) {
    return [files = arguments.files, options = arguments.readingOptions](
               const std::string& path, std::atomic<int>& permille, const std::atomic<bool>& cancelled) {
        // The match is on the exact text of the path, so callers must pass a name as it was
        // spelled on the command line.
        return files.contains(QString::fromStdString(path)) ? ReadReadingsForLogWith(path, permille, cancelled, options)
                                                            : ReadReadingsForLog(path, permille, cancelled);
    };
}

// Returns at most two messages, one for each group of options that suits a single kind of file.
// The clock options and --shadow-dial are left out because they apply to both kinds.
QStringList OptionsNotApplied(const WindowArguments& arguments, const QStringList& notebooks, const QStringList& readings) {
    QStringList said;
    const QuantityOptions& q = arguments.readingOptions.quantities;
    QStringList placeAndDate;
    // std::pair deduces const char* for the names, which gives the entries one common type
    // although the literals differ in length.
    for (const auto& [name, value] : {std::pair{"--longitude", &q.longitude}, std::pair{"--latitude", &q.latitude},
                                      std::pair{"--date", &q.date}}) {
        if (value->has_value()) {
            placeAndDate << QString::fromLatin1(name);
        }
    }
    // One notebook is enough for this message, even when CSV files were opened too and did get the
    // values. The two-argument arg() substitutes in a single pass, so a file name containing %2 is
    // left as it is.
    if (!placeAndDate.isEmpty() && !notebooks.isEmpty()) {
        said << QStringLiteral("%1: for CSV readings only, not given to %2: a notebook's or sheet's places and dates "
                               "are its own columns.")
                    .arg(placeAndDate.join(QStringLiteral(", ")), notebooks.join(QStringLiteral(", ")));
    }
    const samples::SampleOptions& o = arguments.options;
    QStringList notebookOnly;
    for (const auto& [name, value] : {std::pair{"--declination", &o.declination},
                                      std::pair{"--orientation-convention", &o.convention},
                                      std::pair{"--sample-naming", &o.naming}, std::pair{"--location", &o.location}}) {
        if (!value->isEmpty()) {
            notebookOnly << QString::fromLatin1(name);
        }
    }
    // Stricter than the case above: a single notebook among the files silences it, since the
    // options then had a use. With no files at all there is nothing to report either.
    if (!notebookOnly.isEmpty() && notebooks.isEmpty() && !readings.isEmpty()) {
        said << QStringLiteral("%1: for notebooks and sheets only, not given to %2.")
                    .arg(notebookOnly.join(QStringLiteral(", ")), readings.join(QStringLiteral(", ")));
    }
    return said;
}

}  // namespace series
