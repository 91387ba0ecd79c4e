/*
 * Checks the series run from end to end, then the date and number writing underneath it. A run
 * test builds options with InLocale, passes CSV text as standard input to RunSeriesOn, cuts the
 * output with Lines and Split, and compares status, answer columns, notes and messages. The status
 * is 0 when the records are answered, even with warnings, 1 when some record could not be, and 2
 * when the run refuses to start. The parity test puts the same field texts through
 * convert::RunCalculation and expects equal results. The last tests call the UTC, calendar and
 * three-decimal functions directly and hold them against fixed texts or slower references.
 */
#include "SeriesTestSupport.h"

#include "convert/Calculation.h"
#include "convert/CalculationTexts.h"
#include "convert/FormatSettings.h"
#include "series/CivilDays.h"
#include "series/NumberText.h"
#include "series/RowReduction.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testing_support::Lines;
using testing_support::RunSeriesOn;
using testing_support::Slurp;
using testing_support::SeriesOutput;

// The run appends azimuth, altitude, y, utc and note to the columns it reads. With these eight in
// front, y is field 10 and note is field 12, the positions many tests index by number.
constexpr const char* kWindowHeader =
    "longitude,latitude,shadow_angle,year,month,day,time,hours_to_gmt";

// Sets the locale only; everything else keeps the defaults of RunOptions, so a test states just
// the options it is about.
series::RunOptions InLocale(const char* name) {
    series::RunOptions options;
    options.localeName = name;
    return options;
}

// The fields of one CSV line.
std::vector<std::string> Split(const std::string& line, char delimiter) {
    // The line comes without its line end, so one is put back to close the record. at(0) throws
    // when no record was read, which fails the test instead of reading past the end.
    return testing_support::Records(line + "\n", delimiter).at(0);
}

// The window's field texts, good and bad, as a person types them ("." is
// the decimal separator here and is respelled for each locale).
struct ParityRow {
    // The position is the meaning: the same index picks the column of the input, the entry of
    // kFieldNames and the slot of convert::FieldTexts.
    const char* fields[8];  // longitude, latitude, shadow, year, month, day, time, hours to GMT
};
// The texts go into the CSV unquoted, so a row added here must not hold a comma, a semicolon, a
// quote or a line break. At least one row has to stay bad, since the parity test expects status 1.
const ParityRow kParityRows[] = {
    {{"0", "0", "0", "2001", "1", "1", "0.0.0", "0"}},
    {{"237.8", "37.45", "45", "2001", "6", "21", "10.30.0", "7"}},
    {{"237.8", "37.45", "300", "2001", "6", "21", "10.30.0", "7"}},
    {{" -0.25 ", ".5", "5.", "$7DA", "x6", "0x15", "7.30pm", "-12"}},
    {{"1E+3", "2.5e-1", "1e", "007", "+6", "21", "am 9", "$FFFFFFFF"}},
    {{"237.8", "37.45", "359.96", "2001", "13", "0", "12.30.15", "7"}},
    {{"abc", "37.45", "45", "2001 ", "6", "21", "12h30", "7"}},
    {{"", "+", "e5", "1 e5", "5.5", "-", "24.0.0", "2147483648"}},
    {{"237.8", "37.45", "45", "2001", "6", "21", "12.30.", "5.5"}},
    {{"237.8", "1e400", "x", "2001", "6", "21", "10.30.0", "7"}},  // overflow ends the reading
    {{"bad", "1e400", "x", "2001", "6", "21", "10.30.0", "7"}},
};

// The separator may be longer than one byte in the result: U+066B is one QChar but becomes two
// bytes of UTF-8.
std::string Respelled(const char* text, const QString& separator) {
    QString out;
    for (const QChar c : QString::fromUtf8(text)) {
        out += c == QLatin1Char('.') ? separator : QString(c);
    }
    return out.toStdString();
}

// Every row through umbrant-series gives the window's answer text, and names
// exactly the fields the window marks, under ".", "," and U+066B.
TEST(SeriesParity, GivesTheWindowsAnswersAndMarks) {
    // The order has to follow the values of convert::Field, because a marked field is cast to int
    // and used as the index here.
    const char* const kFieldNames[] = {"longitude", "latitude", "shadow_angle", "year",
                                       "month",     "day",      "time",         "hours_to_gmt"};
    for (const char* localeName : {"C", "de_DE", "ar_EG"}) {
        SCOPED_TRACE(localeName);
        // The same settings respell the input and drive the window's calculation, so both sides
        // read the text under one set of rules.
        const convert::FormatSettings settings =
            convert::FormatSettingsFromLocale(QLocale(QString::fromLatin1(localeName)));
        // With a decimal comma, "237,8" would fall apart into two fields, so the file is then
        // delimited by semicolons. The other separators leave the comma free.
        const char delimiter = settings.decimalSeparator == QStringLiteral(",") ? ';' : ',';
        std::string input = kWindowHeader;
        std::replace(input.begin(), input.end(), ',', delimiter);
        input += '\n';
        for (const ParityRow& row : kParityRows) {
            for (int i = 0; i < 8; ++i) {
                // The time keeps its full stops in every locale.
                const std::string text =
                    i == 6 ? row.fields[i] : Respelled(row.fields[i], settings.decimalSeparator);
                // The delimiter goes before every field but the first, so a row with an empty
                // longitude begins directly with a delimiter and still counts eight fields.
                input += (i ? std::string(1, delimiter) : std::string()) + text;
            }
            input += '\n';
        }
        const SeriesOutput run = RunSeriesOn(input, InLocale(localeName));
        // One bad row is enough for status 1, and the good rows of the same run still get their
        // answers.
        EXPECT_EQ(run.status, 1);
        const auto lines = Lines(run.out);
        // Has to stop the test on a mismatch, since the loop below pairs row r with output line r
        // + 1, after the header.
        ASSERT_EQ(lines.size(), std::size(kParityRows) + 1);
        for (std::size_t r = 0; r < std::size(kParityRows); ++r) {
            convert::FieldTexts texts;
            for (int i = 0; i < 8; ++i) {
                texts[i] = QString::fromStdString(
                    i == 6 ? kParityRows[r].fields[i]
                           : Respelled(kParityRows[r].fields[i], settings.decimalSeparator));
            }
            const convert::CalculationResult window = convert::RunCalculation(texts, settings);
            const auto fields = Split(lines[r + 1], delimiter);
            // Eight input fields and the five appended ones. Stopping here keeps the indexes 10
            // and 12 below within the record.
            ASSERT_EQ(fields.size(), 13u) << lines[r + 1];
            const std::string& y = fields[10];
            const std::string& note = fields[12];
            SCOPED_TRACE(lines[r + 1]);
            using Outcome = convert::CalculationResult::Outcome;
            if (window.outcome == Outcome::Answer) {
                EXPECT_EQ(y, window.answer.toStdString());
                // An answer may still carry a warning: the first row, all zeros on 1 January 2001,
                // is noted as Sun below the horizon. So only the word for a refused field is ruled
                // out, not a note as such.
                EXPECT_EQ(note.find("bad"), std::string::npos);
            } else {
                EXPECT_EQ(y, "");
                // Rebuilds the note from the window's marks, in the window's order. Were longitude
                // "abc" and time "12h30" marked, it would read: bad longitude "abc"; bad time
                // "12h30".
                std::string want;
                for (const convert::Field f : window.marked) {
                    const int i = static_cast<int>(f);
                    want += (want.empty() ? "bad " : "; bad ") + std::string(kFieldNames[i]) +
                            " \"" + texts[i].toStdString() + "\"";
                }
                if (window.outcome == Outcome::Error) {
                    // An error can come after fields were already marked, as with "bad" before
                    // "1e400"; its message then follows the marks after a semicolon. With no marks
                    // it stands alone.
                    want += (want.empty() ? "" : "; ") + window.errorMessage.toStdString();
                }
                EXPECT_EQ(note, want);
            }
        }
    }
}

// The input columns must come back as written: the capitals, the spaces around Comment, and the
// quotes around a text with a comma. Local 10:30 plus 7 hours is 17:30 UTC. Both y values fit
// azimuth + shadow angle - 90: 100.596 + 45 - 90 gives 55.6, and with 300 it gives 310.6.
TEST(SeriesRun, WritesTheWorkedExampleWithAllAnswerColumns) {
    const SeriesOutput run = RunSeriesOn(
        "Longitude,Latitude,Shadow Angle,Year,Month,Day,Time,Hours to GMT, Comment \n"
        "237.8,37.45,45,2001,6,21,10.30.0,7,\"first, of two\"\n"
        "237.8,37.45,300,2001,6,21,10.30.0,7,\n",
        InLocale("C"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Longitude,Latitude,Shadow Angle,Year,Month,Day,Time,Hours to GMT, Comment ,"
              "azimuth,altitude,y,utc,note\n"
              "237.8,37.45,45,2001,6,21,10.30.0,7,\"first, of two\",100.596,52.993,55.6,"
              "2001-06-21T17:30:00Z,\n"
              "237.8,37.45,300,2001,6,21,10.30.0,7,,100.596,52.993,310.6,2001-06-21T17:30:00Z,\n");
}

TEST(SeriesRun, ReadsDateOffsetAndTimestampForms) {
    struct Row {
        const char* shows;
        const char* input;
        // Options supply what the columns of the row's input leave out; a quantity may come from
        // one of the two but not from both.
        series::QuantityOptions quantities;
        const char* utc;
    };
    series::QuantityOptions place;
    place.longitude = "237.8";
    place.latitude = "37.45";
    series::QuantityOptions placeDateOffset = place;
    placeDateOffset.date = "2001-06-21";
    // The two offset spellings have opposite signs: utc_offset -07:00 is local time minus UTC,
    // hours_to_gmt 7 is what is added to local time to reach UTC.
    placeDateOffset.utcOffset = "-07:00";
    series::QuantityOptions placeDate = place;
    placeDate.date = "2001-06-21";
    placeDate.hoursToGmt = "7";
    // Where the day changes: 7.30pm is 19:30, plus 7 hours is 26:30, so 02:30 on the 22nd; 01:30
    // at +05:30 is four hours before midnight UTC, so 20:00 on the 20th. Month 13 of 2001 is
    // January 2002, and its day 0 is 31 December 2001.
    const Row rows[] = {
        {"date and utc_offset columns", "shadow_angle,time,date,utc_offset\n45,10.30.0,2001-06-21,-07:00\n",
         place, "2001-06-21T17:30:00Z"},
        {"a timestamp", "shadow_angle,timestamp\n45,2001-06-21T10:30:00-07:00\n", place,
         "2001-06-21T17:30:00Z"},
        {"options for the place, date and offset", "shadow_angle,time\n45,10.30.0\n",
         placeDateOffset, "2001-06-21T17:30:00Z"},
        {"--hours-to-gmt", "shadow_angle,time\n45,10.30.0\n", placeDate, "2001-06-21T17:30:00Z"},
        {"UTC on the next day", "shadow_angle,time\n45,7.30pm\n", placeDate, "2001-06-22T02:30:00Z"},
        {"UTC on the day before", "shadow_angle,timestamp\n45,2001-06-21T01:30:00+05:30\n", place,
         "2001-06-20T20:00:00Z"},
        {"month 13 and day 0 as real dates",
         "shadow_angle,time,year,month,day,hours_to_gmt\n45,12.0.0,2001,13,0,0\n", place,
         "2001-12-31T12:00:00Z"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shows);
        series::RunOptions options = InLocale("C");
        options.quantities = r.quantities;
        const SeriesOutput run = RunSeriesOn(r.input, options);
        const auto lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 2u) << run.err;
        const auto fields = Split(lines[1], ',');
        // The rows have different numbers of input columns, so the answer columns are counted from
        // the end: note is last, utc second to last, y third to last.
        EXPECT_EQ(fields[fields.size() - 2], r.utc);
        // The window's answer for the same moment: 55.6 at 10.30.0 local.
        if (std::string(r.utc) == "2001-06-21T17:30:00Z") {
            EXPECT_EQ(fields[fields.size() - 3], "55.6");
        }
    }
}

TEST(SeriesRun, FractionalOffsetsGoThroughAsHours) {
    // +5.5 and +05:30 are the same offset; so is hours_to_gmt -5.5 in effect.
    series::RunOptions options = InLocale("C");
    options.quantities.longitude = "77.2";
    options.quantities.latitude = "28.6";
    // Four input columns put azimuth at 4 and utc at 7. 9:00 at +5.5 is 03:30 UTC; reading the
    // fraction as minutes, 5:05, would give 03:55 instead.
    const SeriesOutput a = RunSeriesOn(
        "shadow_angle,time,date,utc_offset\n10,9.0.0,2024-03-01,+5.5\n10,9.0.0,2024-03-01,+05:30\n",
        options);
    const auto lines = Lines(a.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Split(lines[1], ',').at(4), Split(lines[2], ',').at(4));  // azimuth
    EXPECT_EQ(Split(lines[1], ',').at(7), "2024-03-01T03:30:00Z");
}

// A warning is not a failure: the status stays 0 and y stays filled, with the doubt only in the
// note.
TEST(SeriesRun, NotesWarningsAndKeepsTheAnswer) {
    series::RunOptions options = InLocale("C");
    const std::string header = std::string(kWindowHeader) + "\n";
    struct Row {
        const char* row;
        const char* note;
    };
    // The last two rows pin the upper end of the date range: 31 December 2100 is still inside and
    // gets an empty note, the day after is outside.
    const Row rows[] = {
        {"0,0,0,2001,1,1,0.0.0,0", "Sun below the horizon"},
        {"237.8,37.45,45,2001,6,21,12.30.0,7", "Sun above 70 degrees: the time moves the azimuth most"},
        {"237.8,37.45,400,2001,6,21,10.30.0,7", "shadow angle outside 0 to 360"},
        {"237.8,97.45,45,2001,6,21,10.30.0,7", "latitude outside -90 to 90"},
        {"237.8,37.45,45,1899,12,31,10.30.0,7", "date outside 1900 to 2100, where the solar series is unchecked"},
        {"237.8,37.45,45,2101,1,1,10.30.0,7", "date outside 1900 to 2100, where the solar series is unchecked"},
        {"237.8,37.45,45,2100,12,31,10.30.0,7", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const SeriesOutput run = RunSeriesOn(header + r.row + "\n", options);
        EXPECT_EQ(run.status, 0);
        const auto fields = Split(Lines(run.out).at(1), ',');
        EXPECT_EQ(fields.at(12), r.note);
        EXPECT_NE(fields.at(10), "");  // the answer stays
    }
    options.quantities.longitude = "77.2";
    options.quantities.latitude = "28.6";
    options.quantities.date = "2024-03-01";
    // 5.3 hours is 318 minutes, not a multiple of 15, whereas 5.75 hours below is 345 minutes,
    // exactly 23 quarters. With two input columns the note is field 6.
    options.quantities.utcOffset = "+5.3";
    const SeriesOutput odd = RunSeriesOn("shadow_angle,time\n10,9.0.0\n", options);
    EXPECT_EQ(Split(Lines(odd.out).at(1), ',').at(6), "offset not a whole number of quarter hours");
    options.quantities.utcOffset = "+5.75";
    const SeriesOutput quarter = RunSeriesOn("shadow_angle,time\n10,9.0.0\n", options);
    EXPECT_EQ(Split(Lines(quarter.out).at(1), ',').at(6), "");
    // The limit is an option, and the note names the limit in force, 40 here against 70 by
    // default. The time moves to noon so that the Sun is above it.
    options.highSunDegrees = 40;
    const SeriesOutput high = RunSeriesOn("shadow_angle,time\n10,12.0.0\n", options);
    EXPECT_EQ(Split(Lines(high.out).at(1), ',').at(6),
              "Sun above 40 degrees: the time moves the azimuth most");
}

// Rows of one file whose notes repeat, some needing quotes and some not:
// each note is written as it would be alone.
TEST(SeriesRun, WritesRepeatedNotesQuotedOnlyWhereNeeded) {
    const char* below = "0,0,0,2001,1,1,0.0.0,0";
    const char* bad = "x,0,0,2001,1,1,0.0.0,0";  // its note quotes the field
    const char* clear = "237.8,37.45,45,2001,6,21,10.30.0,7";
    // Each of the three kinds of row follows itself at least once and also follows another kind,
    // so a note kept over from the row before, or its quoting, would show up.
    const std::string rows[] = {below, below, bad, below, clear, below, bad, bad, clear, clear, below};
    std::string input = std::string(kWindowHeader) + "\n";
    for (const std::string& row : rows) {
        input += row + "\n";
    }
    const SeriesOutput run = RunSeriesOn(input, InLocale("C"));
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), std::size(rows) + 1);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const std::string& line = lines[i + 1];
        // The rows are held as std::string, so this compares the text and not two pointers.
        if (rows[i] == below) {
            EXPECT_TRUE(line.ends_with(",Sun below the horizon")) << line;
        } else if (rows[i] == bad) {
            // The note is bad longitude "x". Since it holds quotes, the CSV field is wrapped in
            // quotes and each inner one is doubled, which leaves three in a row at the end.
            EXPECT_TRUE(line.ends_with(",\"bad longitude \"\"x\"\"\"")) << line;
        } else {
            EXPECT_TRUE(line.ends_with("Z,")) << line;  // the UTC moment, then an empty note
        }
    }
}

TEST(SeriesRun, GivesMalformedRecordsTheirOwnRecordAndGoesOn) {
    const SeriesOutput run = RunSeriesOn(
        "a,shadow_angle,time\n"
        "1,45\n"
        "\n"
        "2,45,10.30.0,extra,\"more, still\"\n"
        "3,45,10.30.0\n"
        "4,45,\"10.30.0\n",
        [] {
            series::RunOptions o = InLocale("C");
            // The values go in by member order: longitude, latitude, date, hours to GMT.
            // Reordering QuantityOptions would move them to other quantities.
            o.quantities = {"237.8", "37.45", "2001-06-21", "7", std::nullopt, std::nullopt, {}};
            return o;
        }());
    EXPECT_EQ(run.status, 1);
    const auto lines = Lines(run.out);
    // Five records including the header, but six lines: the unclosed quoted field of the last
    // record holds a line end, so that record is written across two lines.
    ASSERT_EQ(lines.size(), 6u) << run.out;
    // A short record is filled up with empty fields to the header's three, so the appended columns
    // stay under their names: one missing time, four empty answer fields, then the note.
    EXPECT_EQ(lines[1], "1,45,,,,,,2 fields where the header has 3");
    // Fields beyond the header's are left out of the record and quoted in the note, so the text is
    // not lost and no later column shifts.
    EXPECT_EQ(lines[2], "2,45,10.30.0,,,,,\"5 fields where the header has 3: extra \"\"extra\"\", "
                        "\"\"more, still\"\"\"");
    EXPECT_EQ(lines[3], "3,45,10.30.0,100.596,52.993,55.6,2001-06-21T17:30:00Z,");
    EXPECT_EQ(lines[4], "4,45,\"10.30.0");
    EXPECT_EQ(lines[5], "\",,,,,a quoted field is not closed before the end of the file");
    EXPECT_NE(run.err.find("<stdin>:2: 2 fields where the header has 3"), std::string::npos);
    EXPECT_NE(run.err.find("<stdin>:4: 5 fields"), std::string::npos);
    EXPECT_NE(run.err.find("<stdin>:6: a quoted field"), std::string::npos);
}

TEST(SeriesRun, RefusesToStartOnABadHeaderOrOptions) {
    struct Row {
        const char* shows;
        const char* input;
        series::QuantityOptions quantities;
        const char* message;
        // The missing shadow angle is the exception with five: four lines of message and the hint.
        int lines = 2;  // the message and the hint to try --help
    };
    // With no option set, the header alone has to cause the refusal.
    const series::QuantityOptions none;
    series::QuantityOptions lon;
    lon.longitude = "237.8";
    series::QuantityOptions date;
    date.date = "2001-06-21";
    series::QuantityOptions bothOffsets;
    bothOffsets.hoursToGmt = "7";
    bothOffsets.utcOffset = "-07:00";
    series::QuantityOptions badLongitude;
    // Under the C locale the decimal separator is a full stop, so a comma makes the option's text
    // unreadable as a number.
    badLongitude.longitude = "237,8";
    series::QuantityOptions overflow;
    overflow.latitude = "1e400";
    series::QuantityOptions badDate;
    // A date given whole must exist, so 30 February is refused here, unlike month 13 and day 0 in
    // separate columns, which are carried over into a real date.
    badDate.date = "2001-02-30";
    const char* full = "longitude,latitude,shadow_angle,year,month,day,time,hours_to_gmt\n";
    const Row rows[] = {
        {"an empty file", "", none, "<stdin>: empty: no header row"},
        {"no shadow angle", "longitude,latitude,year,month,day,time,hours_to_gmt\n", none,
         "missing the shadow angle: no column or option gives it\n"
         "  the header has 7 fields: \"longitude\", \"latitude\", \"year\", \"month\", \"day\", \"time\", "
         "\"hours_to_gmt\"\n"
         "  the shadow angle comes from a column shadow_angle or shadow\n"
         "  a column of any other name is taken with --column QUANTITY=HEADER\n",
         5},
        {"a column and an option", full, lon,
         "the longitude is given twice: by the column \"longitude\" and by --longitude"},
        {"date and year", "longitude,latitude,shadow_angle,year,month,day,date,time,hours_to_gmt\n",
         none, "the date is given twice: by the year, month and day columns and by the column \"date\""},
        {"the date columns and --date", full, date, "the date is given twice"},
        {"hours_to_gmt and utc_offset", "longitude,latitude,shadow_angle,date,time,hours_to_gmt,utc_offset\n",
         none, "the offset from GMT is given twice: by the column \"hours_to_gmt\" and by the column "
         "\"utc_offset\""},
        {"timestamp and time", "longitude,latitude,shadow_angle,timestamp,time\n", none,
         "the time is given twice: by the column \"time\" and by the column \"timestamp\""},
        {"two offset options", "longitude,latitude,shadow_angle,date,time\n", bothOffsets,
         "the offset from GMT is given twice: by --hours-to-gmt and by --utc-offset"},
        {"year without day", "longitude,latitude,shadow_angle,year,month,time,hours_to_gmt\n", none,
         "missing the day column"},
        {"a column twice", "longitude,Longitude,latitude\n", none,
         "the longitude is given twice: by the column \"longitude\" (field 1) and by the column "
         "\"Longitude\" (field 2)"},
        {"an option that does not convert", "latitude,shadow_angle,date,time,hours_to_gmt\n",
         badLongitude, "--longitude: not a valid value: \"237,8\""},
        {"an option that overflows", "longitude,shadow_angle,date,time,hours_to_gmt\n", overflow,
         "--latitude: Floating point overflow"},
        {"a date option that is no date", "longitude,latitude,shadow_angle,time,hours_to_gmt\n",
         badDate, "--date: not a valid value"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shows);
        series::RunOptions options = InLocale("C");
        options.quantities = r.quantities;
        // A record follows every header, so there is something to write if the run wrongly starts.
        // That the output stays empty then means something.
        const SeriesOutput run = RunSeriesOn(std::string(r.input) + "1,2,3,4,5,6,7,8,9\n", options);
        // The record appended above would make the empty file non-empty, so this case runs again
        // on no input at all and skips the checks meant for the other rows.
        if (std::string(r.input).empty()) {
            const SeriesOutput empty = RunSeriesOn("", options);
            EXPECT_EQ(empty.status, 2);
            EXPECT_EQ(empty.out, "");
            EXPECT_NE(empty.err.find(r.message), std::string::npos) << empty.err;
            continue;
        }
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");  // a usage error writes no record, not even the header
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), r.lines) << run.err;
    }
}

TEST(SeriesRun, WritesTheHeaderAloneForAFileWithoutRecords) {
    // The carriage return must not stick to the last column name, and the blank CRLF line is not a
    // record. The output ends its lines with a plain line feed.
    const SeriesOutput run = RunSeriesOn(std::string(kWindowHeader) + "\r\n\r\n", InLocale("C"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(kWindowHeader) + ",azimuth,altitude,y,utc,note\n");
}

TEST(SeriesRun, UsesTheLocalesSeparatorsAndDelimiter) {
    // No delimiter is set here: the semicolon comes from the locale's decimal comma, and the
    // answers use the comma as well.
    const SeriesOutput run = RunSeriesOn(
        "longitude;latitude;shadow_angle;date;time;hours_to_gmt\n237,8;37,45;45;2001-06-21;10.30.0;7\n",
        InLocale("de_DE"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).at(1),
              "237,8;37,45;45;2001-06-21;10.30.0;7;100,596;52,993;55,6;2001-06-21T17:30:00Z;");
    // A comma delimiter chosen under a comma locale quotes the numbers.
    series::RunOptions comma = InLocale("de_DE");
    // An explicit delimiter wins over the locale's. The numbers now contain it, so the run quotes
    // its own answers too, while the utc field needs no quotes.
    comma.delimiter = ",";
    const SeriesOutput quoted = RunSeriesOn(
        "longitude,latitude,shadow_angle,date,time,hours_to_gmt\n\"237,8\",\"37,45\",45,2001-06-21,10.30.0,7\n",
        comma);
    EXPECT_EQ(Lines(quoted.out).at(1),
              "\"237,8\",\"37,45\",45,2001-06-21,10.30.0,7,\"100,596\",\"52,993\",\"55,6\","
              "2001-06-21T17:30:00Z,");
    series::RunOptions tab = InLocale("C");
    // Two characters, a backslash and a t, as one would type them in a shell; the run reads them
    // as a tab.
    tab.delimiter = "\\t";
    const SeriesOutput tabbed = RunSeriesOn(
        "longitude\tlatitude\tshadow_angle\tdate\ttime\thours_to_gmt\n237.8\t37.45\t45\t2001-06-21\t10.30.0\t7\n",
        tab);
    EXPECT_EQ(Lines(tabbed.out).at(1),
              "237.8\t37.45\t45\t2001-06-21\t10.30.0\t7\t100.596\t52.993\t55.6\t2001-06-21T17:30:00Z\t");
    // A delimiter has to be one character that CSV does not already use: a quote, a line feed, two
    // characters and an empty text are each refused before any record is read.
    for (const char* bad : {"\"", "ab", "\n", ""}) {
        series::RunOptions o = InLocale("C");
        o.delimiter = bad;
        EXPECT_EQ(RunSeriesOn(std::string(kWindowHeader) + "\n", o).status, 2) << bad;
    }
    EXPECT_EQ(RunSeriesOn(std::string(kWindowHeader) + "\n", InLocale("xx_NOWHERE")).status, 2);
}

// Files on disk: several inputs, --output, and what cannot be read or written.
class SeriesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        // The trailing slash lets names simply be appended to dir_.
        dir_ = ::testing::TempDir() + "series_" + std::to_string(::getpid()) + "/";
        std::system(("mkdir -p " + dir_).c_str());
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
    std::string Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed on. Binary mode keeps line ends and a byte order mark as
        // given.
        std::ofstream(dir_ + name, std::ios::binary) << text;
        return dir_ + name;
    }
    std::string dir_;
};

TEST_F(SeriesFiles, ReadsSeveralFilesUnderOneHeader) {
    const std::string header = std::string(kWindowHeader) + "\n";
    series::RunOptions options = InLocale("C");
    options.inputs = {Write("a.csv", header + "237.8,37.45,45,2001,6,21,10.30.0,7\n"),
                      Write("b.csv", "\xEF\xBB\xBF" + header + "\n237.8,37.45,300,2001,6,21,x,7\n")};
    options.output = dir_ + "out.csv";
    const SeriesOutput run = RunSeriesOn("", options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The path and line in a message belong to the file the record came from, not to a count over
    // all inputs. Nothing goes to standard output, since the records go to the output file.
    EXPECT_EQ(run.err, options.inputs[1] + ":3: bad time \"x\"\n" + options.inputs[1] +
                           ":3: times are written 10.30.0, 10:30, 10:30:00 or 10:30:00 AM\n");
    const auto lines = Lines(Slurp(*options.output));
    // One header and two records: the second file's header is checked and not copied.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Split(lines[1], ',').at(10), "55.6");
    EXPECT_EQ(Split(lines[2], ',').at(12), "bad time \"x\"");
}

TEST_F(SeriesFiles, RefusesDifferentHeadersMissingFilesAndOverwritingAnInput) {
    series::RunOptions options = InLocale("C");
    options.inputs = {Write("a.csv", std::string(kWindowHeader) + "\n"),
                      Write("b.csv", "longitude,latitude\n")};
    SeriesOutput run = RunSeriesOn("", options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("b.csv:1: the header differs from that of"), std::string::npos);

    options.inputs = {dir_ + "missing.csv"};
    run = RunSeriesOn("", options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("missing.csv: No such file or directory"), std::string::npos);

    const std::string input = Write("in.csv", std::string(kWindowHeader) + "\n0,0,0,2001,1,1,0.0.0,0\n");
    options.inputs = {input};
    options.output = input;
    run = RunSeriesOn("", options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("it would be overwritten while it is read"), std::string::npos);
    // The refusal has to come before the output is opened for writing, since opening would already
    // have emptied the input.
    EXPECT_EQ(Slurp(input), std::string(kWindowHeader) + "\n0,0,0,2001,1,1,0.0.0,0\n");

    options.output = dir_ + "no/such/dir/out.csv";
    run = RunSeriesOn("", options);
    EXPECT_EQ(run.status, 2);
    // Without this the unusable output path alone would give status 2, and the repeated "-" below
    // would go untested.
    options.output.reset();
    options.inputs = {"-", "-"};
    EXPECT_EQ(RunSeriesOn("", options).status, 2);
}

TEST(UtcText, RoundsToTheSecondAcrossDaysAndEras) {
    struct Row {
        double julianDate;
        const char* utc;
    };
    const Row rows[] = {
        {2451545.0, "2000-01-01T12:00:00Z"},
        {2451544.5, "2000-01-01T00:00:00Z"},
        {2451544.5 - 0.4 / 86400, "2000-01-01T00:00:00Z"},
        {2451544.5 - 0.6 / 86400, "1999-12-31T23:59:59Z"},
        {2451545.5 - 0.4 / 86400, "2000-01-02T00:00:00Z"},  // rounds into the next day
        {2299160.5, "1582-10-15T00:00:00Z"},                 // proleptic Gregorian throughout
        {1721425.5, "0001-01-01T00:00:00Z"},
        {1721059.5, "0000-01-01T00:00:00Z"},
        {1720694.5, "-0001-01-01T00:00:00Z"},
        {1721425.5 - 1.0 / 86400, "0000-12-31T23:59:59Z"},   // the last second before the year 1
        {5373484.5 - 1.0 / 86400, "9999-12-31T23:59:59Z"},   // the last of the four-digit years
        {5373484.5, "10000-01-01T00:00:00Z"},
        {2451603.5, "2000-02-29T00:00:00Z"},                  // a leap day of a leap century
        {2488128.5, "2100-03-01T00:00:00Z"},                  // after a February of 28 days
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.utc);
        std::string out;
        series::AppendUtc(out, r.julianDate);
        EXPECT_EQ(out, r.utc);
    }
    std::string none;
    // A date far beyond what can be counted in days appends nothing, and the text is left as it
    // was.
    series::AppendUtc(none, 1e300);
    EXPECT_EQ(none, "");
}

TEST(CivilDays, EveryDayOfTheFourDigitYearsIsTheErasDate) {
    // The 32-bit steps against the eras of 400 years, day by day, and the
    // count of each date back.
    for (std::int64_t days = series::kFirstDayOfYear1; days < series::kFirstDayOfYear10000; ++days) {
        std::int64_t year = 0;
        int month = 0, day = 0;
        // The general conversion is the reference, and the 32-bit one must agree on every day from
        // 0001-01-01 to 9999-12-31, 3,652,059 in all. The end of the loop is exclusive because the
        // fast version covers no day of the year 10000.
        series::CivilFromDays(days, year, month, day);
        int fastYear = 0, fastMonth = 0, fastDay = 0;
        series::CivilFromDaysOfYears1To9999(days, fastYear, fastMonth, fastDay);
        // The fast year is widened so that both tuples hold the same types. Stopping at the first
        // difference avoids a message for each of the days after it.
        ASSERT_EQ(std::tie(year, month, day), std::make_tuple(std::int64_t{fastYear}, fastMonth, fastDay)) << days;
        ASSERT_EQ(series::DaysFromCivil(year, month, day), days);
    }
}

TEST(Fixed3, RoundsAndDropsTheSignOfZero) {
    struct Row {
        double value;
        const char* text;
    };
    // The sign goes only when all the digits written are zero: -0.0004 gives 0.000, but -0.0006
    // rounds to -0.001. Rounding up is not wrapped, so 359.9996 becomes 360.000 and not 0.000.
    const Row rows[] = {{100.5956, "100.596"}, {-0.0004, "0.000"}, {-0.0006, "-0.001"},
                        {0, "0.000"},          {359.9996, "360.000"}};
    for (const Row& r : rows) {
        std::string out;
        series::AppendFixed3(out, r.value, ".");
        EXPECT_EQ(out, r.text);
    }
    std::string arabic;
    series::AppendFixed3(arabic, 1.25, "\xD9\xAB");
    // The literal is split because a hex escape takes every hex digit that follows: \xAB directly
    // before 250 would be read as one oversized escape.
    EXPECT_EQ(arabic, "1\xD9\xAB" "250");
}

// The correctly rounded fixed conversion, the sign of zero dropped.
std::string ReferenceFixed3(double value) {
    // Room for the longest case: a double has at most 309 digits before the point, and a sign, the
    // point and three decimals are added.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr;
    std::string digits(text, end);
    return digits == "-0.000" ? "0.000" : digits;
}

TEST(Fixed3, RoundsAsTheCorrectlyRoundedConversionDoes) {
    // Halves and the doubles beside them, where a product and a floor could
    // round the wrong way; large values past the fast path.
    std::vector<double> values = {0.0005, 0.0015, 1.0005, 2.5e-4, 359.9995, 100.5955, -0.0005,
                                  -123.4565, 999999.9995, 1e6, 1e6 + 0.0005, -1e7 / 3, 1e300, 5e-324};
    for (std::int64_t k = -2000; k <= 2000; ++k) {
        // k = 0 gives 0.0005, which no double holds exactly, so the stored value lies to one side
        // and decides the rounding. k = 62 gives 0.0625, which is exact and a true tie. The
        // neighbours on both sides test that the next double already rounds its own way.
        const double half = (static_cast<double>(k) + 0.5) / 1000.0;
        values.push_back(half);
        values.push_back(std::nextafter(half, 1e9));
        values.push_back(std::nextafter(half, -1e9));
        // Near 360 the doubles lie further apart, so the same half is stored with a larger error
        // than near zero.
        values.push_back(half + 360.0);
    }
    // And angles and altitudes as a series gives them.
    std::uint64_t state = 42;
    for (int i = 0; i < 200000; ++i) {
        // The multiplication wraps modulo 2^64, which is defined for unsigned integers. With a
        // fixed seed each run tests the same values, so a failure can be repeated.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 53 bits divided by 2^53 give a value from 0 up to but not including 1, scaled
        // here to between -90 and 450.
        values.push_back(static_cast<double>(state >> 11) / 9007199254740992.0 * 540.0 - 90.0);
    }
    for (const double v : values) {
        std::string out;
        series::AppendFixed3(out, v, ".");
        ASSERT_EQ(out, ReferenceFixed3(v)) << std::hexfloat << v;
    }
}

// Writing in place gives the appended text, or nothing where the general
// conversion must: ties of a thousandth, a million and more, NaN.
TEST(Fixed3, WritesInPlaceWhatItAppendsOrStepsAside) {
    std::vector<double> values = {0.0, -0.0004, 359.9996, 123.4564, -89.9996, 999999.9994};
    std::uint64_t state = 7;
    for (int i = 0; i < 100000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Spreads the values from -10000 to 10000, so signs and one to five digits before the
        // point all occur.
        values.push_back(static_cast<double>(state >> 11) / 9007199254740992.0 * 2e4 - 1e4);
    }
    for (const std::string separator : {".", ",", "\xD9\xAB"}) {
        // Starts again for each separator, and the check below lets at most four values step
        // aside, so a function that mostly gave up could not pass.
        int stepsAside = 0;  // a random value within 1e-6 of a tie, once in 500,000
        for (const double v : values) {
            char text[64];
            // The result points just past the last byte written and no terminator is relied on, so
            // the text is built from its length. A null pointer means the value is left to
            // AppendFixed3.
            const char* end = series::PutFixed3(text, v, separator);
            if (end == nullptr) {
                ASSERT_GT(&v - values.data(), 5) << std::hexfloat << v;
                ASSERT_LT(++stepsAside, 5);
                continue;
            }
            // The constant does not include the separator, which may take more than one byte; a
            // caller has to reserve room for both.
            ASSERT_LE(static_cast<std::size_t>(end - text), series::kMostFixed3Bytes + separator.size());
            std::string appended;
            series::AppendFixed3(appended, v, separator);
            ASSERT_EQ(std::string(text, static_cast<std::size_t>(end - text)), appended) << std::hexfloat << v;
        }
    }
    // Here stepping aside is required: ties of either sign, a million from both sides, a huge
    // value and NaN.
    for (const double v : {0.0005, -1.0005, 1e6, -1e6, 1e300, std::nan("")}) {
        char text[64];
        EXPECT_EQ(series::PutFixed3(text, v, "."), nullptr) << v;
    }
}

// The truncation-based floor and rounding the thousandths and the UTC
// moment use, against the library's, on whole numbers, halves and the
// doubles beside them, at the magnitudes they are used for.
TEST(Fixed3, TruncatedFloorAndRoundingAgreeWithTheLibrary) {
    // 4503599627370495.5 is 2^52 - 0.5, the last double with a half; from 2^52 on they are all
    // whole. 9e18 stays just under 2^63, so it still fits a signed 64-bit integer.
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 86399.5, 86400.0, 2451545.0, -2451545.5,
                                  999999999.5, -999999999.5, 4503599627370495.5, 1e15, -1e15, 9e18, -9e18};
    for (const double whole : {0.0, 1.0, 2.0, 43200.0, 86399.0, 2451545.0, 123456789.0, 1e9}) {
        for (const double base : {whole, whole + 0.5, -whole, -whole - 0.5}) {
            double below = base, above = base;
            for (int k = 0; k < 4; ++k) {
                // Four steps to each side reach cases such as the double just below 0.5: adding
                // 0.5 to it rounds to 1.0, so a floor of the sum would give 1, while llround gives
                // 0.
                below = std::nextafter(below, -1e300);
                above = std::nextafter(above, 1e300);
                values.push_back(below);
                values.push_back(above);
            }
            values.push_back(base);
        }
    }
    for (const double v : values) {
        EXPECT_EQ(series::FloorOf(v), std::floor(v)) << std::hexfloat << v;
        // Negative values are left out because the two rules differ there: llround takes -0.5 away
        // from zero to -1, rounding half up gives 0. From 2^52 on there is no fraction left to
        // round.
        if (v >= 0 && v < 4503599627370496.0) {
            EXPECT_EQ(series::RoundHalfUpOf(v), std::llround(v)) << std::hexfloat << v;
        }
    }
}

}  // namespace
