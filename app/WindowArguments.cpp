#include "app/WindowArguments.h"

#include <QCommandLineParser>

namespace series {

WindowArguments ParseWindowArguments(const QStringList& arguments) {
    WindowArguments out;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The sun-compass calculator. Files of readings open into its log; field notebooks and lab site "
        "sheets into its samples view, oriented by the options below as umbrant-series orients them."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const auto valued = [](const char* name, const char* text, const char* value) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(text), QString::fromLatin1(value));
    };
    const QCommandLineOption hours = valued("hours-to-gmt", "Whole hours added to the clock to give GMT.", "HOURS");
    const QCommandLineOption utc = valued("utc-offset", "The clock's offset from UTC: -7, +5:30.", "OFFSET");
    const QCommandLineOption zone = valued("time-zone", "The clock's time zone: America/Denver.", "ZONE");
    const QCommandLineOption declination = valued("declination", "model, DEGREES, none or site.", "WHICH");
    const QCommandLineOption convention = valued("orientation-convention", "1 to 6 or 8.", "N");
    const QCommandLineOption naming = valued("sample-naming", "1, 2, 3, 4-Z, 5 or 7-Z.", "RULE");
    const QCommandLineOption location = valued("location", "Instead of the files' own.", "NAME");
    const QCommandLineOption dial = valued("shadow-dial", "clockwise or counterclockwise.", "DIRECTION");
    parser.addOptions({help, version, hours, utc, zone, declination, convention, naming, location, dial});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Readings, notebooks or site sheets to open."),
                                 QStringLiteral("[FILE...]"));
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
    out.options.declination = parser.value(declination);
    out.options.convention = parser.value(convention);
    out.options.naming = parser.value(naming);
    out.options.location = parser.value(location);
    out.options.shadowDial = parser.value(dial);
    out.optionsGiven = !(out.options == samples::SampleOptions{});
    return out;
}

}  // namespace series
