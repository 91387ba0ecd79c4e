// Reading files as people have them: time zones by name, the delimiter
// found from the header, --column and the names headers go by, files
// reduced before, and what is said when something is missing or bad.

#include "series/Delimiter.h"
#include "series/TimeZones.h"
#include "tests/series/SeriesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::Lines;
using testing_support::Records;
using testing_support::RunSeriesOn;
using testing_support::SeriesOutput;

series::RunOptions InLocale(const char* name) {
    series::RunOptions options;
    options.localeName = name;
    return options;
}

TEST(TimeZones, GiveTheOffsetInForceDaylightSavingIncluded) {
    struct Row {
        const char* zone;
        series::CalendarDate date;
        convert::ClockTime clock;
        double offset;
        series::LocalOffset::Change change;
    };
    using Change = series::LocalOffset::Change;
    const Row rows[] = {
        {"America/Los_Angeles", {2001, 6, 21}, {10, 30, 0}, -7, Change::None},
        {"America/Los_Angeles", {2001, 1, 15}, {10, 30, 0}, -8, Change::None},
        // 2001-04-01: 02:00 became 03:00; 02:30 never came.
        {"America/Los_Angeles", {2001, 4, 1}, {1, 59, 59}, -8, Change::None},
        {"America/Los_Angeles", {2001, 4, 1}, {2, 30, 0}, -8, Change::Skipped},
        {"America/Los_Angeles", {2001, 4, 1}, {3, 0, 0}, -7, Change::None},
        // 2001-10-28: 02:00 became 01:00; 01:30 came twice.
        {"America/Los_Angeles", {2001, 10, 28}, {0, 59, 0}, -7, Change::None},
        {"America/Los_Angeles", {2001, 10, 28}, {1, 30, 0}, -7, Change::Repeated},
        {"America/Los_Angeles", {2001, 10, 28}, {2, 0, 0}, -8, Change::None},
        {"Europe/Berlin", {2001, 3, 25}, {2, 30, 0}, 1, Change::Skipped},
        {"Europe/Berlin", {2001, 10, 28}, {2, 30, 0}, 2, Change::Repeated},
        {"Asia/Kolkata", {2001, 12, 3}, {9, 10, 0}, 5.5, Change::None},
        {"Australia/Lord_Howe", {2001, 1, 10}, {12, 0, 0}, 11, Change::None},  // half-hour saving
        {"UTC", {2001, 6, 21}, {12, 0, 0}, 0, Change::None},
    };
    series::ZoneCache cache;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.zone) + " " + std::to_string(r.date.month) + "-" +
                     std::to_string(r.date.day) + " " + std::to_string(r.clock.hour));
        const series::ZoneLookup lookup = series::LookUpZone(r.zone);
        ASSERT_TRUE(lookup.zone);
        const series::LocalOffset offset = series::OffsetAt(*lookup.zone, r.date, r.clock);
        EXPECT_EQ(offset.utcOffsetHours, r.offset);
        EXPECT_EQ(offset.change, r.change);
        // The cache of a column of names gives the same.
        ASSERT_TRUE(cache.Find(r.zone).zone);
        const series::LocalOffset cached = cache.OffsetAt(r.date, r.clock);
        EXPECT_EQ(cached.utcOffsetHours, r.offset);
        EXPECT_EQ(cached.change, r.change);
    }
}

TEST(TimeZones, RefuseAbbreviationsAndUnknownNames) {
    for (const char* name : {"PDT", "CET", "EST", "CEST", "MST"}) {
        SCOPED_TRACE(name);
        const auto lookup = series::LookUpZone(name);
        EXPECT_FALSE(lookup.zone);
        EXPECT_NE(lookup.problem.find("abbreviation"), std::string::npos);
    }
    for (const char* name : {"Europe/Atlantis", "", "europe/berlin", "../etc/passwd", "/etc/localtime",
                             "America/../../etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(series::LookUpZone(name).zone);
    }
}

// Names the database keeps as links, and names with blanks around them,
// give the zone they name.
TEST(TimeZones, TakeTheDatabasesLinksAndBlanksAroundTheName) {
    const series::CalendarDate june{2001, 6, 21};
    const convert::ClockTime morning{10, 30, 0};
    struct Row {
        const char* name;
        double offset;  // on 2001-06-21
    };
    for (const Row& r : {Row{"US/Pacific", -7}, Row{"Asia/Calcutta", 5.5}, Row{"Etc/GMT+7", -7},
                         Row{" America/Los_Angeles", -7}, Row{"Europe/Berlin  ", 2}}) {
        SCOPED_TRACE(r.name);
        const auto lookup = series::LookUpZone(r.name);
        ASSERT_TRUE(lookup.zone) << lookup.problem;
        EXPECT_EQ(series::OffsetAt(*lookup.zone, june, morning).utcOffsetHours, r.offset);
    }
    const SeriesOutput run = RunSeriesOn("longitude,latitude,shadow_angle,date,time,time_zone\n"
                                         "237.8,37.45,45,2001-06-21,10:30, US/Pacific\n",
                                         InLocale("C"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Records(run.out)[1][8], "55.6");
}

// A column read as offsets holds offsets: clock times, offsets no clock
// keeps and a UTM zone's bare number in a zone column are bad cells, each
// with its reason; --column utc_offset takes the bare numbers as hours.
TEST(Offsets, ColumnsOfClockTimesAndUtmZonesAreNotReadAsOffsets) {
    struct Case {
        const char* header;
        const char* value;
        const char* note;  // "" when it reads as -7 hours
    };
    const Case cases[] = {
        {"UTC", "17:30:00", "bad utc_offset \"17:30:00\": a clock time, not an offset from UTC"},
        {"utc_offset", "9:15:00", "bad utc_offset \"9:15:00\": a clock time, not an offset from UTC"},
        {"utc_offset", "+17:30", "bad utc_offset \"+17:30\": beyond the offsets clocks keep, -12:00 to +14:00"},
        {"GMT", "-13", "bad utc_offset \"-13\": beyond the offsets clocks keep, -12:00 to +14:00"},
        {"Zone", "10", "bad time_zone \"10\": a bare number is a UTM zone as well as hours from UTC; "
                       "--column utc_offset=\"Zone\" reads the column as offsets (+10 is UTC+10)"},
        {"Strefa", "7", "bad time_zone \"7\": a bare number is a UTM zone as well as hours"},
        {"UTC", "-7", ""},
        {"utc_offset", "-07:00:00", ""},
        {"Zone", "-7", ""},
        {"Zone", "UTC-7", ""},
        // A column headed as a time zone is no UTM zone: its bare 7 is UTC+7, as spreadsheets export it.
        {"Time zone", "-7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.value);
        const SeriesOutput run = RunSeriesOn(std::string("longitude,latitude,shadow_angle,date,time,") + c.header +
                                                 "\n237.8,37.45,45,2001-06-21,10:30," + c.value + "\n",
                                             InLocale("C"));
        const auto records = Records(run.out);
        ASSERT_EQ(records.size(), 2u) << run.err;
        if (*c.note == '\0') {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(records[1][8], "55.6");
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(records[1][8], "");
            EXPECT_EQ(records[1][10].substr(0, std::string(c.note).size()), c.note);
        }
    }
    // The --column the note names settles it: a UTM sheet's zone 10 as UTC+10 is its user's word.
    series::RunOptions options = InLocale("C");
    options.quantities.columns.emplace_back("utc_offset=Zone");
    const SeriesOutput settled = RunSeriesOn("longitude,latitude,shadow_angle,date,time,Zone\n"
                                             "237.8,37.45,45,2001-06-21,10:30,-7\n",
                                             options);
    ASSERT_EQ(settled.status, 0) << settled.err;
    EXPECT_EQ(Records(settled.out)[1][8], "55.6");
}

// A column of zone names: the offset of each reading's own date, the note
// of a time at a change, a bad name named, and the zone counted as an offset.
TEST(TimeZones, ReduceAColumnOfNames) {
    const SeriesOutput run = RunSeriesOn(
        "longitude,latitude,shadow_angle,date,time,time_zone\n"
        "237.8,37.45,45,2001-06-21,10:30,America/Los_Angeles\n"
        "237.8,37.45,45,2001-01-15,10:30,America/Los_Angeles\n"
        "237.8,37.45,45,2001-10-28,1:30,America/Los_Angeles\n"
        "237.8,37.45,45,2001-04-01,2:30,America/Los_Angeles\n"
        "237.8,37.45,45,2001-06-21,10:30,PDT\n"
        "237.8,37.45,45,2001-06-21,10:30,Mars/Olympus\n",
        InLocale("C"));
    EXPECT_EQ(run.status, 1);
    const auto records = Records(run.out);
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[1][8], "55.6");
    EXPECT_EQ(records[1][9], "2001-06-21T17:30:00Z");
    EXPECT_EQ(records[2][9], "2001-01-15T18:30:00Z");
    EXPECT_EQ(records[3][9], "2001-10-28T08:30:00Z");
    EXPECT_EQ(records[3][10], "time repeated at the change from daylight saving: read as -07:00; "
                              "Sun below the horizon");
    EXPECT_EQ(records[4][9], "2001-04-01T10:30:00Z");
    EXPECT_EQ(records[4][10].substr(0, 65), "time skipped at the change to daylight saving: read as -08:00; Su");
    EXPECT_EQ(records[5][8], "");
    EXPECT_EQ(records[5][10].substr(0, 34), "bad time_zone \"PDT\": an abbreviati");
    EXPECT_EQ(records[6][10].substr(0, 56), "bad time_zone \"Mars/Olympus\": no such time zone in the s");

    // A zone is an offset: with another it is given twice.
    series::RunOptions options = InLocale("C");
    options.quantities.hoursToGmt = "7";
    const SeriesOutput twice = RunSeriesOn("longitude,latitude,shadow_angle,date,time,tz\n", options);
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("the offset from GMT is given twice: by the column \"tz\" and by --hours-to-gmt"),
              std::string::npos)
        << twice.err;
}

TEST(TimeZones, ComeFromTheOptionForEveryReading) {
    series::RunOptions options = InLocale("C");
    options.quantities.timeZone = "America/Los_Angeles";
    options.quantities.longitude = "237.8";
    options.quantities.latitude = "37.45";
    const SeriesOutput run = RunSeriesOn(
        "shadow_angle,timestamp\n45,2001-06-21 10:30:00\n45,2001-12-21 10:30:00\n", options);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto records = Records(run.out);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1][4], "55.6");
    EXPECT_EQ(records[1][5], "2001-06-21T17:30:00Z");
    EXPECT_EQ(records[2][5], "2001-12-21T18:30:00Z");

    options.quantities.timeZone = "CET";
    const SeriesOutput abbreviation = RunSeriesOn("shadow_angle,timestamp\n", options);
    EXPECT_EQ(abbreviation.status, 2);
    EXPECT_NE(abbreviation.err.find("--time-zone \"CET\": an abbreviation"), std::string::npos);
}

// A timestamp without an offset takes the one given elsewhere; one with its
// own and another given is given twice; one without and none given is bad.
TEST(Timestamps, TakeTheirOffsetFromOneSourceOnly) {
    const SeriesOutput run = RunSeriesOn(
        "longitude,latitude,shadow_angle,timestamp,utc_offset\n"
        "237.8,37.45,45,2001-06-21 10:30:00,-7\n"
        "237.8,37.45,45,2001-06-21T10:30:00-07:00,-7\n",
        InLocale("C"));
    EXPECT_EQ(run.status, 1);
    const auto records = Records(run.out);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1][7], "55.6");
    EXPECT_EQ(records[2][7], "");
    EXPECT_EQ(records[2][9], "the offset is given twice: by the timestamp and by the column \"utc_offset\"");

    const SeriesOutput none = RunSeriesOn(
        "longitude,latitude,shadow_angle,timestamp\n"
        "237.8,37.45,45,2001-06-21T10:30:00-07:00\n"
        "237.8,37.45,45,2001-06-21 10:30:00\n",
        InLocale("C"));
    EXPECT_EQ(none.status, 1);
    const auto rows = Records(none.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][6], "55.6");
    EXPECT_EQ(rows[2][8], "the timestamp has no offset, and no column or option gives one");
}

TEST(Delimiter, IsTheOneThatSplitsTheHeaderMost) {
    struct Row {
        const char* start;
        char fallback, want;
    };
    const Row rows[] = {
        {"a,b,c\n1;2", ',', ','},
        {"a;b;c\n", ',', ';'},
        {"a\tb\tc\n", ',', '\t'},
        {"a|b|c\n", ';', '|'},
        {"\"a,b\";c\n", ',', ';'},      // a quoted delimiter is no split
        {"a,b;c\n", ',', ','},          // a tie goes to the customary one
        {"a,b;c\n", ';', ';'},
        {"abc\n", ';', ';'},            // nothing to go by
        {"a;b|c|d\r\ne,f,g,h,i", ',', '|'},  // the first line alone
        {"a;b\"\"c\";d\n", ',', ';'},
        {"", ',', ','},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.start);
        EXPECT_EQ(series::ChooseDelimiter(r.start, r.fallback), r.want);
    }
}

// The output keeps the input's delimiter, whatever the locale's custom.
TEST(Delimiter, FoundFromTheHeaderIsKeptInTheOutput) {
    series::RunOptions options = InLocale("de_DE");
    options.quantities.date = "2001-06-21";
    options.quantities.hoursToGmt = "7";
    const SeriesOutput run =
        RunSeriesOn("longitude|latitude|shadow_angle|time\n237,8|37,45|45|10.30.0\n", options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).at(1), "237,8|37,45|45|10.30.0|100,596|52,993|55,6|2001-06-21T17:30:00Z|");
}

TEST(Columns, AreNamedOutrightWithColumnOptions) {
    series::RunOptions options = InLocale("C");
    options.quantities.columns = {"longitude=Easting", "lat=North (deg)", "shadow_angle=Reading",
                                  "time=When", "date=Day of work", "utc_offset=Zone"};
    // "Lon" would be the longitude by its name; named outright, Easting is.
    const std::string header = "Easting,North (deg),Reading,When,Day of work,Zone,Lon\n";
    const SeriesOutput run = RunSeriesOn(header + "237.8,37.45,45,10:30,2001-06-21,-7,999\n", options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Records(run.out).at(1).at(9), "55.6");

    struct Bad {
        std::vector<std::string> columns;
        const char* message;
    };
    const Bad bads[] = {
        {{"longitude"}, "--column \"longitude\": write QUANTITY=HEADER"},
        {{"height=Easting"}, "\"height\" is none of the quantities longitude, latitude"},
        {{"longitude=Westing"}, "the header has no field \"Westing\""},
        {{"longitude=Easting", "lon=Lon"}, "--column names the longitude twice"},
        {{"longitude=Easting", "latitude=Easting"}, "--column names the field \"Easting\" twice"},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.message);
        options.quantities.columns = b.columns;
        const SeriesOutput bad = RunSeriesOn(header, options);
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.err.find(b.message), std::string::npos) << bad.err;
    }
}

// Every missing quantity in one message, with the headers found, the names
// each goes by and --column.
TEST(Columns, MissingOnesAreNamedAllAtOnceWithEverythingNeeded) {
    const SeriesOutput run = RunSeriesOn("Easting,Northing,Reading,Time\n", InLocale("C"));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "umbrant-series: missing the longitude, the latitude, the shadow angle, the date and the "
              "offset from GMT: no column or option gives them\n"
              "  the header has 4 fields: \"Easting\", \"Northing\", \"Reading\", \"Time\"\n"
              "  the longitude comes from a column longitude, lon, long or lng, or --longitude\n"
              "  the latitude comes from a column latitude or lat, or --latitude\n"
              "  the shadow angle comes from a column shadow_angle or shadow\n"
              "  the date comes from a column date; columns year, month and day; a column timestamp, "
              "datetime, date time or date/time; or --date\n"
              "  the offset from GMT comes from a column hours_to_gmt, utc_offset, gmt offset, offset or "
              "tz offset, or time_zone, tz, zone or timezone; a timestamp with its offset; or "
              "--hours-to-gmt, --utc-offset or --time-zone\n"
              "  a column of any other name is taken with --column QUANTITY=HEADER\n"
              "Try 'umbrant-series --help' for more information.\n");

    // A header of one field: the delimiter is named, and how to set another.
    const SeriesOutput one = RunSeriesOn("longitude latitude shadow\n", InLocale("C"));
    EXPECT_EQ(one.status, 2);
    EXPECT_NE(one.err.find("  it was split at \",\" (tried \",\", \";\", tab and \"|\"); name the "
                           "delimiter with --delimiter\n"),
              std::string::npos)
        << one.err;
}

// The output of a run reduced again: the same header, the answers replaced.
TEST(FilesReducedBefore, GetTheirAnswerColumnsReplacedWhereTheyStand) {
    series::RunOptions options = InLocale("C");
    options.quantities.hoursToGmt = "7";
    const std::string input =
        "longitude,latitude,shadow_angle,date,time\n"
        "237.8,37.45,45,2001-06-22,10.30.0\n";
    const SeriesOutput first = RunSeriesOn(input, options);
    ASSERT_EQ(first.status, 0);
    // The date mended in the output, which is reduced again.
    std::string mended = first.out;
    mended.replace(mended.find("2001-06-22"), 10, "2001-06-21");
    const SeriesOutput second = RunSeriesOn(mended, options);
    EXPECT_EQ(second.status, 0);
    const auto lines = Lines(second.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "longitude,latitude,shadow_angle,date,time,azimuth,altitude,y,utc,note");
    EXPECT_EQ(lines[1], "237.8,37.45,45,2001-06-21,10.30.0,100.596,52.993,55.6,2001-06-21T17:30:00Z,");
    EXPECT_EQ(RunSeriesOn(second.out, options).out, second.out);

    // Answer names moved about are no file reduced before: the user's Y and
    // Note are kept as they came, and the answers come after every field
    // under names that cannot clash with them.
    const std::string moved =
        "Y,longitude,latitude,Note,shadow_angle,date,time,comment\n"
        "old,237.8,37.45,old note,45,2001-06-21,10.30.0,kept\n"
        "old,237.8,37.45,old note,abc,2001-06-21,10.30.0,kept\n";
    const SeriesOutput kept = RunSeriesOn(moved, options);
    EXPECT_EQ(kept.status, 1);
    const auto keptLines = Lines(kept.out);
    ASSERT_EQ(keptLines.size(), 3u);
    EXPECT_EQ(keptLines[0], "Y,longitude,latitude,Note,shadow_angle,date,time,comment,"
                            "umbrant_azimuth,umbrant_altitude,umbrant_y,umbrant_utc,umbrant_note");
    EXPECT_EQ(keptLines[1], "old,237.8,37.45,old note,45,2001-06-21,10.30.0,kept,"
                            "100.596,52.993,55.6,2001-06-21T17:30:00Z,");
    EXPECT_EQ(keptLines[2], "old,237.8,37.45,old note,abc,2001-06-21,10.30.0,kept,,,,,\"bad shadow_angle \"\"abc\"\"\"");
    // Reduced again, its own answers are the set replaced where they stand.
    EXPECT_EQ(RunSeriesOn(kept.out, options).out, kept.out);

    // The same with the series checks, which write the rows later.
    options.summary = "/dev/null";
    EXPECT_EQ(RunSeriesOn(moved, options).out, kept.out);
}

// Sheets with columns of their own named like an answer: a core's azimuth,
// a field note, UTM northings in Y, an altitude above the sea, a UTC
// offset. Nothing the user wrote is replaced, and each answer's name is
// one no field has.
TEST(FilesReducedBefore, OnlyTheWholeSetOfAnswersInOrderCountsAndEveryOtherColumnIsKept) {
    series::RunOptions options = InLocale("C");
    options.quantities.longitude = "237.8";
    options.quantities.latitude = "37.45";
    options.quantities.date = "2001-06-21";
    struct Sheet {
        const char* header;
        const char* row;
        bool hoursOption;      // --hours-to-gmt 7, else the row gives the offset
        const char* prefix;    // before the answers' names
    };
    const Sheet sheets[] = {
        {"Sample,Time,Shadow angle,Azimuth,Dip,Note", "A1,10.30.0,45,312,45,knob struck by lightning", true,
         "umbrant_"},
        {"X,Y,Time,Shadow angle", "500000,4100000,10.30.0,45", true, "umbrant_"},
        {"Station,Altitude,Time,Shadow", "S1,1520,10.30.0,45", true, "umbrant_"},
        {"Time,Shadow,Azimuth,Y,UTC", "10.30.0,45,312,12.5,-7", false, "umbrant_"},
        {"Time,Shadow,umbrant_y,note (field)", "10.30.0,45,7,dry", true, "umbrant_2_"},
        {"Time,Shadow,comment", "10.30.0,45,dry", true, ""},
        // Answers of a run without the compass, in a file that has none: none missing, in order.
        {"Time,Shadow,azimuth,altitude,y,note", "10.30.0,45,1,2,3,4", true, "umbrant_"},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.header);
        series::RunOptions o = options;
        if (sheet.hoursOption) {
            o.quantities.hoursToGmt = "7";
        }
        const std::string row(sheet.row);
        const SeriesOutput run = RunSeriesOn(std::string(sheet.header) + "\n" + row + "\n", o);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string p(sheet.prefix);
        const auto lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::string(sheet.header) + "," + p + "azimuth," + p + "altitude," + p + "y," + p +
                                "utc," + p + "note");
        EXPECT_EQ(lines[1], row + ",100.596,52.993,55.6,2001-06-21T17:30:00Z,");
        // Reduced again: the same.
        EXPECT_EQ(RunSeriesOn(run.out, o).out, run.out);
    }
}

// The README's reading with one column's header and value replaced:
// longitude, latitude, shadow_angle, date, time, hours_to_gmt (an empty
// header drops the column).
std::string ReadmeReadingWith(std::size_t field, const std::string& header, const std::string& value) {
    std::vector<std::string> headers{"longitude", "latitude", "shadow_angle", "date", "time", "hours_to_gmt"};
    std::vector<std::string> values{"237.8", "37.45", "45", "2001-06-21", "10:30", "7"};
    headers[field] = header;
    values[field] = value;
    std::string head, row;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (headers[i].empty()) {
            continue;
        }
        head += (head.empty() ? "" : ",") + headers[i];
        row += (row.empty() ? "" : ",") + values[i];
    }
    return head + "\n" + row + "\n";
}

// A remark in brackets that gives a direction, a zone or a date order is
// applied: each case gives the README's Y of 55.6 (or that of the plain
// reading it stands for); units change nothing.
TEST(HeaderRemarks, ThatGiveADirectionAZoneOrADateOrderAreApplied) {
    enum { kLongitude, kLatitude, kShadow, kDate, kTime, kHours };
    struct Case {
        const char* locale;
        std::size_t field;
        const char* header;
        const char* value;
        bool dropHours;  // the remark gives the offset
    };
    const Case cases[] = {
        {"C", kLongitude, "longitude (W)", "122.2", false},
        {"C", kLongitude, "Longitude [West]", "122.2", false},
        {"C", kLongitude, "Longitud (Oeste)", "122.2", false},
        {"C", kLongitude, "Länge (W)", "122.2", false},
        {"C", kLongitude, "经度 (西经)", "122.2", false},
        {"C", kLongitude, "longitude (deg)", "237.8", false},
        {"C", kLongitude, "longitude (°E)", "237.8", false},
        {"C", kLongitude, "longitude (decimal degrees)", "237.8", false},
        {"C", kLongitude, "longitude (E+/W-)", "-122.2", false},
        {"C", kLongitude, "longitude (+E -W)", "-122.2", false},
        {"C", kLongitude, "longitude (W negative)", "-122.2", false},
        {"C", kLongitude, "longitude (W positive)", "122.2", false},
        {"C", kLatitude, "latitude (N)", "37.45", false},
        {"C", kLatitude, "Latitude (S)", "-37.45", false},  // south of a south latitude: north
        {"C", kLatitude, "Breite (Süd)", "-37.45", false},
        {"C", kLatitude, "latitude (degrees)", "37.45", false},
        {"C", kTime, "time (UTC)", "17:30:00", true},
        {"C", kTime, "Time [GMT]", "17:30", true},
        {"C", kTime, "time (UTC-7)", "10:30", true},
        {"C", kTime, "time (local)", "10:30", false},
        {"C", kTime, "Hora (hora local)", "10:30", false},
        {"C", kTime, "time (hh:mm)", "10:30", false},
        {"en_US", kDate, "Date (dd/mm/yyyy)", "21/06/2001", false},
        {"en_US", kDate, "Datum (TT.MM.JJJJ)", "21.06.2001", false},
        {"en_GB", kDate, "Date (mm/dd/yyyy)", "06/21/2001", false},
        {"en_GB", kDate, "date (jj/mm/aaaa)", "21/06/2001", false},
        {"C", kShadow, "shadow_angle (deg)", "45", false},
        {"C", kHours, "hours_to_gmt (h)", "7", false},
        {"C", kHours, "UTC offset (hours)", "-7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        std::string file = ReadmeReadingWith(c.field, c.header, c.value);
        if (c.dropHours) {
            const std::size_t header = file.find(",hours_to_gmt"), row = file.rfind(",7\n");
            file.erase(row, 2);
            file.erase(header, std::string(",hours_to_gmt").size());
        }
        const SeriesOutput run = RunSeriesOn(file, InLocale(c.locale));
        ASSERT_EQ(run.status, 0) << run.err;
        const auto records = Records(run.out);
        EXPECT_EQ(records[1][records[0].size() - 3], "55.6") << run.out;
        EXPECT_EQ(records[1][records[0].size() - 2], "2001-06-21T17:30:00Z") << run.out;
    }
    // South: a latitude of 33.9 under "(S)" is the reading at -33.9.
    const SeriesOutput south = RunSeriesOn(ReadmeReadingWith(kLatitude, "Latitude (S)", "33.9"), InLocale("C"));
    const SeriesOutput minus = RunSeriesOn(ReadmeReadingWith(kLatitude, "latitude", "-33.9"), InLocale("C"));
    ASSERT_EQ(south.status, 0) << south.err;
    EXPECT_EQ(Records(south.out)[1][8], Records(minus.out)[1][8]);
    EXPECT_NE(Records(south.out)[1][8], "55.6");
}

// A remark not understood beside a quantity whose sign, zone or order it
// could change is a usage error naming the header and what says it
// plainly; --column (or --date-format for a date) takes the column as it stands.
TEST(HeaderRemarks, NotUnderstoodAreRefusedWithWhatSaysItPlainly) {
    enum { kLongitude, kLatitude, kShadow, kDate, kTime, kHours };
    struct Case {
        std::size_t field;
        const char* header;
        const char* value;
        const char* said;  // in the message
        const char* column;  // the --column that takes it as it stands, or "" for --date-format
    };
    const Case cases[] = {
        {kLongitude, "longitude (xyz)", "237.8",
         "the column \"longitude (xyz)\": its remark \"xyz\" is not understood, and could change the sign of "
         "the longitude; longitudes count east positive (a remark W, West or Oeste turns the sign): --column "
         "longitude=\"longitude (xyz)\" reads the values as they stand",
         "longitude=longitude (xyz)"},
        {kLongitude, "Longitude (O)", "237.8", "its remark \"O\" is not understood", "longitude=Longitude (O)"},
        {kLongitude, "longitude (UTM)", "237.8", "could change the sign of the longitude", "longitude=longitude (UTM)"},
        {kLongitude, "longitude (E+/W+)", "237.8", "not understood", "longitude=longitude (E+/W+)"},
        {kLatitude, "latitude (W)", "37.45", "could change the sign of the latitude", "latitude=latitude (W)"},
        {kTime, "time (PDT)", "10:30", "could change the zone of its clock: a remark (UTC), (GMT), (UTC+2) or "
         "(local) says it, or --column time=\"time (PDT)\" reads the times as local", "time=time (PDT)"},
        {kDate, "Date (Julian)", "2001-06-21", "could change the order of its dates: --date-format gives the order", ""},
        {kHours, "hours_to_gmt (west positive)", "7",
         "its remark \"west positive\" is not understood, and could change the sign of the offset (hours_to_gmt: "
         "hours added to the clock to give GMT): --column hours_to_gmt=\"hours_to_gmt (west positive)\"",
         "hours_to_gmt=hours_to_gmt (west positive)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string file = ReadmeReadingWith(c.field, c.header, c.value);
        const SeriesOutput refused = RunSeriesOn(file, InLocale("C"));
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find(c.said), std::string::npos) << refused.err;
        series::RunOptions plainly = InLocale("C");
        if (*c.column != '\0') {
            plainly.quantities.columns.emplace_back(c.column);
        } else {
            plainly.dateFormat = "yyyy-MM-dd";
        }
        const SeriesOutput taken = RunSeriesOn(file, plainly);
        ASSERT_EQ(taken.status, 0) << taken.err;
        EXPECT_EQ(Records(taken.out)[1][8], "55.6");
    }
    // A clock on UTC and an offset column besides: the offset is given twice.
    const SeriesOutput twice = RunSeriesOn(ReadmeReadingWith(kTime, "time (UTC)", "17:30:00"), InLocale("C"));
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("the offset from GMT is given twice: by the column \"hours_to_gmt\" and by the "
                             "remark (UTC) of the column \"time (UTC)\""),
              std::string::npos)
        << twice.err;
    // The header's order against --date-format's.
    series::RunOptions both = InLocale("C");
    both.dateFormat = "MM/dd/yyyy";
    const SeriesOutput orders = RunSeriesOn(ReadmeReadingWith(kDate, "Date (dd/mm/yyyy)", "21/06/2001"), both);
    EXPECT_EQ(orders.status, 2);
    EXPECT_NE(orders.err.find("the order of the dates is given twice"), std::string::npos) << orders.err;
}

// Bad readings on standard error: 20 lines a file, then a count; the
// forms of a column once, after its first bad value.
TEST(Messages, NameTwentyBadReadingsAFileAndTheFormsOfEachBadColumnOnce) {
    series::RunOptions options = InLocale("C");
    options.quantities.longitude = "237.8";
    options.quantities.latitude = "37.45";
    options.quantities.hoursToGmt = "7";
    std::string input = "shadow_angle,date,time\n45,21/06/2001,10.30.0\n";
    for (int i = 0; i < 24; ++i) {
        input += "45,2001-06-21,25:00\n";
    }
    const SeriesOutput run = RunSeriesOn(input, options);
    EXPECT_EQ(run.status, 1);
    const auto lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 23u) << run.err;
    EXPECT_EQ(lines[0], "<stdin>:2: bad date \"21/06/2001\"");
    EXPECT_EQ(lines[1], "<stdin>:2: dates are written 2001-06-21; --date-format sets another order");
    EXPECT_EQ(lines[2], "<stdin>:3: bad time \"25:00\"");
    EXPECT_EQ(lines[3], "<stdin>:3: times are written 10.30.0, 10:30, 10:30:00 or 10:30:00 AM");
    EXPECT_EQ(lines[4], "<stdin>:4: bad time \"25:00\"");
    EXPECT_EQ(lines[21], "<stdin>:21: bad time \"25:00\"");
    EXPECT_EQ(lines[22], "<stdin>: 5 more readings not reduced, each named in the note column");
    // The note column keeps every one.
    EXPECT_EQ(Records(run.out).back().back(), "bad time \"25:00\"");
}

TEST(DateFormat, SetsTheOrderOutrightOrRefusesAFormatOfNoNumericDate) {
    series::RunOptions options = InLocale("en_US");
    options.quantities.longitude = "237.8";
    options.quantities.latitude = "37.45";
    options.quantities.hoursToGmt = "7";
    const std::string input = "shadow_angle,date,time\n45,21/06/2001,10:30\n45,06/21/2001,10:30\n";
    // en_US reads month first: 21/06 is no date.
    EXPECT_EQ(Records(RunSeriesOn(input, options).out).at(1).at(5), "");
    options.dateFormat = "dd/MM/yyyy";
    const auto records = Records(RunSeriesOn(input, options).out);
    EXPECT_EQ(records.at(1).at(5), "55.6");
    EXPECT_EQ(records.at(2).at(7), "bad date \"06/21/2001\"");
    options.dateFormat = "d MMMM yyyy";
    const SeriesOutput bad = RunSeriesOn(input, options);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--date-format \"d MMMM yyyy\": give day, month and year as numbers"),
              std::string::npos);
}

TEST(Files, OfOtherLineEndsOrEncodingsAreRefusedWithTheReason) {
    series::RunOptions options = InLocale("C");
    const SeriesOutput nel = RunSeriesOn("a,b\xC2\x85" "1,2\xC2\x85" "3,4\xC2\x85", options);
    EXPECT_EQ(nel.status, 2);
    EXPECT_NE(nel.err.find("the header holds the whole file"), std::string::npos) << nel.err;
    const SeriesOutput utf16 = RunSeriesOn(std::string("\xFF\xFE" "a\0,\0b\0\n\0", 10), options);
    EXPECT_EQ(utf16.status, 2);
    EXPECT_NE(utf16.err.find("UTF-16 text: save it as CSV in UTF-8"), std::string::npos) << utf16.err;
    const SeriesOutput noMark = RunSeriesOn(std::string("a\0,\0b\0\n\0" "1\0,\0" "2\0\n\0", 16), options);
    EXPECT_EQ(noMark.status, 2);
    EXPECT_NE(noMark.err.find("UTF-16 text"), std::string::npos) << noMark.err;
}

}  // namespace
