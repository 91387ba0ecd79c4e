// Checking series made from a known truth: a fixed Y, the shadow angles that
// give it at each time (rounded to 0.1 as a reader writes them), then one
// reading spoiled, or the whole series spoiled by a common slip.

#include "SeriesTestSupport.h"
#include "convert/Reading.h"
#include "check/CircularStats.h"
#include "plot/SeriesPlot.h"
#include "check/SeriesSummary.h"
#include "check/Slips.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using convert::ReadingValues;
using testing_support::Place;
using testing_support::Records;
using testing_support::RunSeriesOn;

constexpr double kTrueY = 68.2;

// California on a summer morning, far from the equinoxes.
ReadingValues TruePlace() { return Place(237.8, 37.45, 2001, 6, 21, 7); }

// Readings every quarter hour from firstHour, count of them.
std::vector<ReadingValues> TrueReadings(int firstHour, int count, const ReadingValues& place = TruePlace()) {
    std::vector<ReadingValues> readings;
    for (int i = 0; i < count; ++i) {
        ReadingValues v = place;
        v.clock = {firstHour + i / 4, (i % 4) * 15, 0};
        readings.push_back(v);
    }
    return readings;
}

// The shadow angle that gives y at this reading, to one decimal:
// Y = A - 90 + shadow angle (mod 360).
double ShadowAngleFor(const ReadingValues& v, double y) {
    const double azimuth = convert::SolveReading(v).azimuth;
    const double shadow = std::round(series::NormalizeDegrees(y - azimuth + 90.0) * 10.0) / 10.0;
    return shadow >= 360.0 ? 0.0 : shadow;
}

std::string Shortest(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string Line(const ReadingValues& v, const std::string& series = {}) {
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", v.year, v.month, v.day);
    std::snprintf(time, sizeof time, "%d.%d.%d", v.clock.hour, v.clock.minute, v.clock.second);
    return (series.empty() ? "" : series + ",") + Shortest(v.longitude) + "," + Shortest(v.latitude) +
           "," + date + "," + time + "," + Shortest(v.hoursToGmt) + "," + Shortest(v.shadowAngle) + "\n";
}

const std::string kHeader = "longitude,latitude,date,time,hours_to_gmt,shadow_angle\n";

// The file a reader writes: shadow angles from the truth, the rest as typed.
std::string TypedFile(const std::vector<ReadingValues>& truth,
                      const std::function<void(ReadingValues&)>& typed = {}) {
    std::string file = kHeader;
    for (const ReadingValues& t : truth) {
        ReadingValues v = t;
        v.shadowAngle = ShadowAngleFor(t, kTrueY);
        if (typed) {
            typed(v);
        }
        file += Line(v);
    }
    return file;
}

// A folder of its own for the files a run writes.
class SeriesChecks : public testing_support::ScratchFolderTest {
protected:
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs with a summary; gives its records (header first).
    std::vector<std::vector<std::string>> Summarize(const std::string& file,
                                                   series::RunOptions options = {}) {
        options.summary = Path("summary.csv");
        output_ = RunSeriesOn(file, options);
        return Records(Read(*options.summary));
    }

    testing_support::SeriesOutput output_;
};

// Summary fields by name.
enum SummaryField { kSeries, kFirstLine, kLastLine, kReadings, kUsed, kMeanY, kSdY, kMaxDev, kSem, kDrift, kSuggestion };

double Number(const std::string& text) { return std::stod(text); }

TEST_F(SeriesChecks, SummaryGivesTheTrueYOfAnHonestSeries) {
    const std::string file = TypedFile(TrueReadings(8, 13));
    const auto summary = Summarize(file);
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0], (std::vector<std::string>{"series", "first_line", "last_line", "readings", "used",
                                                   "mean_y", "sd_y", "max_dev", "sem", "drift_per_hour",
                                                   "suggestion", "span_hours", "drift_se", "remarks"}));
    const auto& s = summary[1];
    EXPECT_EQ(s[kSeries], "1");
    EXPECT_EQ(s[kFirstLine], "2");
    EXPECT_EQ(s[kLastLine], "14");
    EXPECT_EQ(s[kReadings], "13");
    EXPECT_EQ(s[kUsed], "13");
    EXPECT_NEAR(Number(s[kMeanY]), kTrueY, 0.05);
    EXPECT_LT(Number(s[kSdY]), 0.05);  // rounding to 0.1 alone
    EXPECT_LT(Number(s[kMaxDev]), 0.1);
    EXPECT_NEAR(Number(s[kSem]), Number(s[kSdY]) / std::sqrt(13.0), 0.0006);
    EXPECT_LT(std::fabs(Number(s[kDrift])), 0.1);
    EXPECT_EQ(s[kSuggestion], "");
    EXPECT_EQ(output_.status, 0);

    // The rows are those of a plain reduction.
    EXPECT_EQ(output_.out, RunSeriesOn(file, {}).out);
}

TEST_F(SeriesChecks, RejectsOneSpoiledReadingAndNamesIt) {
    std::string file = kHeader;
    const auto truth = TrueReadings(8, 13);
    for (std::size_t i = 0; i < truth.size(); ++i) {
        ReadingValues v = truth[i];
        v.shadowAngle = ShadowAngleFor(v, kTrueY) + (i == 5 ? 5.0 : 0.0);
        file += Line(v);
    }
    const auto summary = Summarize(file);
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1][kReadings], "13");
    EXPECT_EQ(summary[1][kUsed], "12");
    EXPECT_NEAR(Number(summary[1][kMeanY]), kTrueY, 0.05);
    EXPECT_EQ(output_.status, 0);  // a rejection is no failure

    const auto rows = Records(output_.out);
    ASSERT_EQ(rows.size(), 14u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& note = rows[i].back();
        if (i == 6) {
            EXPECT_TRUE(note.starts_with("rejected: 5.0 degrees from the series") ||
                        note.starts_with("rejected: 4.9 degrees from the series") ||
                        note.starts_with("rejected: 5.1 degrees from the series"))
                << note;
        } else {
            EXPECT_EQ(note.find("rejected"), std::string::npos) << i;
        }
    }
    EXPECT_NE(output_.err.find("<stdin>:7: rejected: "), std::string::npos) << output_.err;

    // Without rejection the spoiled reading is used and pulls the mean.
    series::RunOptions keep;
    keep.rejection.enabled = false;
    const auto kept = Summarize(file, keep);
    EXPECT_EQ(kept[1][kUsed], "13");
    EXPECT_GT(Number(kept[1][kMeanY]), kTrueY + 0.3);
    EXPECT_EQ(Records(output_.out)[6].back(), "");
}

// Near the equator in April, about noon: the Sun passes close to the
// zenith, where a day's change of its place turns the azimuth by degrees.
ReadingValues TropicalNoon() { return Place(275, 10, 2001, 4, 15, 6); }

struct SlipCase {
    const char* name;
    std::vector<ReadingValues> truth;
    std::function<void(ReadingValues&)> typed;
    const char* suggestion;  // empty: nothing to say
};

TEST_F(SeriesChecks, NamesTheSlipThatSpoilsAWholeSeries) {
    const auto morning = TrueReadings(8, 13);  // 8:00 to 11:00
    const auto tropics = TrueReadings(10, 17, TropicalNoon());
    const SlipCase cases[] = {
        {"hours to GMT one short", morning, [](ReadingValues& v) { v.hoursToGmt = 6; },
         "hours_to_gmt 7 instead of 6"},
        {"hours to GMT one over", morning, [](ReadingValues& v) { v.hoursToGmt = 8; },
         "hours_to_gmt 7 instead of 8"},
        {"hours to GMT of the wrong sign", morning, [](ReadingValues& v) { v.hoursToGmt = -7; },
         "hours_to_gmt 7 instead of -7"},
        {"afternoon typed on a 12-hour clock", TrueReadings(13, 13), [](ReadingValues& v) { v.clock.hour -= 12; },
         "time 12 hours later"},
        {"morning typed as afternoon", morning, [](ReadingValues& v) { v.clock.hour += 12; },
         "time 12 hours earlier"},
        {"west longitude typed as east", morning, [](ReadingValues& v) { v.longitude = 122.2; },
         "longitude 237.8 instead of 122.2"},
        {"latitude typed south", morning, [](ReadingValues& v) { v.latitude = -37.45; },
         "latitude 37.45 instead of -37.45"},
        {"the day before", tropics, [](ReadingValues& v) { v.day = 14; }, "date 2001-04-15 instead of 2001-04-14"},
        {"the day after", tropics, [](ReadingValues& v) { v.day = 16; }, "date 2001-04-15 instead of 2001-04-16"},
        // A day moves a summer morning's Ys by hundredths: nothing to tell, nothing said.
        {"the day before on a summer morning", morning, [](ReadingValues& v) { v.day = 20; }, ""},
    };
    for (const SlipCase& c : cases) {
        SCOPED_TRACE(c.name);
        series::RunOptions options;
        options.showSummary = true;
        const auto summary = Summarize(TypedFile(c.truth, c.typed), options);
        ASSERT_EQ(summary.size(), 2u);
        EXPECT_EQ(summary[1][kSuggestion], c.suggestion) << output_.err;
        if (*c.suggestion != '\0') {
            // The human summary says what the series would then give.
            const std::size_t then = output_.err.find("would give Y ");
            ASSERT_NE(then, std::string::npos) << output_.err;
            EXPECT_NEAR(Number(output_.err.substr(then + 13, 7)), kTrueY, 0.05) << output_.err;
            EXPECT_GT(Number(summary[1][kSdY]), 0.5);  // what set the search off: the spread, or
            // (for the smaller slips) a drift
        } else {
            EXPECT_NEAR(Number(summary[1][kMeanY]), kTrueY, 0.1);
        }
    }
}

TEST_F(SeriesChecks, NamesTheOffsetInsideTimestamps) {
    // The clock on daylight saving time (UTC-7), its offset typed as -06:00.
    std::string file = "longitude,latitude,timestamp,shadow_angle\n";
    for (const ReadingValues& t : TrueReadings(8, 13)) {
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "2001-06-21T%02d:%02d:00-06:00", t.clock.hour, t.clock.minute);
        file += "237.8,37.45," + std::string(stamp) + "," + Shortest(ShadowAngleFor(t, kTrueY)) + "\n";
    }
    // Without rejections, which would add to notes: the suggestion is no
    // change to the rows.
    series::RunOptions options;
    options.rejection.enabled = false;
    const auto summary = Summarize(file, options);
    ASSERT_EQ(summary.size(), 2u);  // one series: the same place, date and offset throughout
    EXPECT_EQ(summary[1][kSuggestion], "timestamp offset -07:00 instead of -06:00");
    EXPECT_EQ(output_.out, RunSeriesOn(file, {}).out);
}

// Series a slip must not be named for: a dial read to half a degree at
// steady steps, and errors outside the list of slips (day and month
// swapped, a latitude typed a digit off, the zone's meridian for the
// site's longitude). Nothing suggested, and no suggestion beside a remark
// that says it cannot be told.
TEST_F(SeriesChecks, NamesNoSlipForDialStepsOrErrorsOutsideTheList) {
    struct Case {
        const char* name;
        std::string file;
        series::RunOptions options;
    };
    series::RunOptions at10E;
    at10E.quantities.longitude = "10";
    at10E.quantities.latitude = "50";
    at10E.quantities.date = "2001-06-21";
    at10E.quantities.hoursToGmt = "-2";
    std::vector<Case> cases = {
        {"a dial read to half a degree, steady steps",
         "time,shadow_angle\n8:00,132.5\n8:10,130.5\n8:20,128.5\n8:30,126.5\n8:40,124.5\n", at10E},
    };
    // A morning in October at 10 E, 47.45 N, the clock two hours ahead of GMT.
    const ReadingValues october = Place(10, 47.45, 2001, 10, 11, -2);
    const auto typedAs = [&](const std::function<void(ReadingValues&)>& typed) {
        return TypedFile(TrueReadings(8, 9, october), typed);
    };
    cases.push_back({"day and month swapped", typedAs([](ReadingValues& v) { std::swap(v.day, v.month); }), {}});
    cases.push_back({"latitude typed 42.45", typedAs([](ReadingValues& v) { v.latitude = 42.45; }), {}});
    cases.push_back({"the zone's meridian for the longitude", typedAs([](ReadingValues& v) { v.longitude = 15; }), {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = Summarize(c.file, c.options);
        ASSERT_EQ(summary.size(), 2u) << output_.err;
        EXPECT_EQ(summary[1][kSuggestion], "") << summary[1].back();
        EXPECT_EQ(output_.err.find("instead of"), std::string::npos) << output_.err;
    }
    // The first: the remarks say what the series cannot show.
    const auto dial = Summarize(cases.front().file, at10E);
    EXPECT_NE(dial[1].back().find("cannot tell: hours_to_gmt +-1"), std::string::npos) << dial[1].back();
}

// A suggestion names the option the user gave: a timestamp without its
// offset, the hours from --hours-to-gmt.
TEST_F(SeriesChecks, NamesTheOptionThatGaveTheOffset) {
    std::string file = "longitude,latitude,timestamp,shadow_angle\n";
    for (const ReadingValues& t : TrueReadings(8, 13)) {
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "2001-06-21 %02d:%02d:00", t.clock.hour, t.clock.minute);
        file += "237.8,37.45," + std::string(stamp) + "," + Shortest(ShadowAngleFor(t, kTrueY)) + "\n";
    }
    series::RunOptions options;
    options.rejection.enabled = false;
    options.quantities.hoursToGmt = "8";
    const auto summary = Summarize(file, options);
    ASSERT_EQ(summary.size(), 2u) << output_.err;
    EXPECT_EQ(summary[1][kSuggestion], "hours_to_gmt 7 instead of 8");
    options.quantities.hoursToGmt.reset();
    options.quantities.timeZone = "Etc/GMT+8";
    EXPECT_EQ(Summarize(file, options)[1][kSuggestion], "offset -07:00 instead of -08:00 (the time zone's)");
}

TEST_F(SeriesChecks, SaysNothingWhenNoSlipExplainsTheSpread) {
    // A careless reader: errors of up to a degree either way, with no trend.
    constexpr double kErrors[] = {0.9, -0.7, 0.3, -1.1, 0.6, -0.2, 1.0, -0.8, 0.1, -0.5, 0.7, -0.9, 0.4};
    std::string file = kHeader;
    const auto truth = TrueReadings(8, 13);
    for (std::size_t i = 0; i < truth.size(); ++i) {
        ReadingValues v = truth[i];
        v.shadowAngle = ShadowAngleFor(v, kTrueY) + kErrors[i];
        file += Line(v);
    }
    series::RunOptions options;
    options.showSummary = true;
    const auto summary = Summarize(file, options);
    EXPECT_GT(Number(summary[1][kSdY]), 0.5);
    EXPECT_EQ(summary[1][kUsed], "13");
    EXPECT_EQ(summary[1][kSuggestion], "");
    EXPECT_NEAR(Number(summary[1][kMeanY]), kTrueY, 0.1);
    EXPECT_NE(output_.err.find("no common slip explains the spread"), std::string::npos) << output_.err;
}

// A slip that turns the Sun far enough spreads a series' Ys round the
// circle; the series is still searched, and the slip that brings them back
// to one direction named. Readings that truly point every way get the remark
// alone.
TEST_F(SeriesChecks, NamesTheSlipThatSpreadsASeriesRoundTheCircle) {
    constexpr int kSummaryRemarks = 13;
    // 25 N in April from 9:00 to 15:00 with the latitude typed south: the
    // Sun swings the other way across the sky.
    const auto truth = TrueReadings(9, 25, Place(275, 25, 2001, 4, 15, 6));
    series::RunOptions options;
    options.showSummary = true;
    auto summary = Summarize(TypedFile(truth, [](ReadingValues& v) { v.latitude = -25; }), options);
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1][kMeanY], "");  // as typed, no direction
    EXPECT_EQ(summary[1][kSuggestion], "latitude 25 instead of -25") << output_.err;
    EXPECT_EQ(summary[1][kSummaryRemarks], "readings spread round the circle: no mean");
    const std::size_t then = output_.err.find("would give Y ");
    ASSERT_NE(then, std::string::npos) << output_.err;
    EXPECT_NEAR(Number(output_.err.substr(then + 13, 7)), kTrueY, 0.05) << output_.err;

    // Shadow angles a quarter turn apart in turn: no slip gathers them.
    std::string file = kHeader;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        ReadingValues v = truth[i];
        v.shadowAngle = series::NormalizeDegrees(ShadowAngleFor(v, kTrueY) + 90.0 * static_cast<double>(i % 4));
        file += Line(v);
    }
    summary = Summarize(file, options);
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1][kSuggestion], "");
    EXPECT_EQ(summary[1][kSummaryRemarks], "readings spread round the circle: no mean");
}

TEST(SummaryNumbers, DirectionsStayBelow360AfterRounding) {
    EXPECT_EQ(series::DirectionText(359.9996, "."), "0.000");
    EXPECT_EQ(series::DirectionText(359.9994, "."), "359.999");
    EXPECT_EQ(series::DirectionText(0.0004, ","), "0,000");
    EXPECT_EQ(series::DirectionText(68.2045, "."), "68.204");  // 68.2045 is 68.20449... in binary
}

TEST_F(SeriesChecks, SaysNothingOfA12HourSlipOnTheDayOfAnEquinox) {
    ReadingValues equinox = TruePlace();
    equinox.month = 3;
    equinox.day = 20;  // declination -0.1 degree: the slip turns every Y by 180 alike
    const auto amForPm = [](ReadingValues& v) { v.clock.hour -= 12; };
    const auto summary = Summarize(TypedFile(TrueReadings(13, 13, equinox), amForPm));
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1][kSuggestion], "");
    EXPECT_NEAR(series::AngleDifference(Number(summary[1][kMeanY]), kTrueY + 180), 0.0, 0.3);
    // What tells the reader: the Sun is below the horizon at every reading.
    const auto rows = Records(output_.out);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_NE(rows[i].back().find("Sun below the horizon"), std::string::npos) << i;
    }

    // Six days before it the slip bends the series enough to be told.
    equinox.day = 14;
    const auto before = Summarize(TypedFile(TrueReadings(13, 13, equinox), amForPm));
    EXPECT_EQ(before[1][kSuggestion], "time 12 hours later");
}

TEST_F(SeriesChecks, SplitsSeriesByTheSeriesColumnOrByPlaceDateAndOffset) {
    // Without a series column: a new offset starts a series; a bad reading
    // stays in the one it stands in.
    const auto truth = TrueReadings(8, 4);
    std::string file = kHeader;
    for (int offset : {7, 7, 8, 8}) {
        ReadingValues v = truth[0];
        v.hoursToGmt = offset;
        v.shadowAngle = 10;
        file += Line(v);
    }
    file.insert(file.size(), "237.8,37.45,2001-06-21,9.0.0,8,bad\n");
    auto summary = Summarize(file);
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[1][kSeries], "1");
    EXPECT_EQ(summary[1][kFirstLine], "2");
    EXPECT_EQ(summary[1][kLastLine], "3");
    EXPECT_EQ(summary[2][kSeries], "2");
    EXPECT_EQ(summary[2][kFirstLine], "4");
    EXPECT_EQ(summary[2][kLastLine], "6");
    EXPECT_EQ(summary[2][kReadings], "3");
    EXPECT_EQ(summary[2][kUsed], "2");
    EXPECT_EQ(output_.status, 1);

    // With one: consecutive records of one value, whatever else changes.
    std::string named = "series," + kHeader;
    const char* names[] = {"mark", "mark", "ridge", "ridge", "mark"};
    for (std::size_t i = 0; i < 5; ++i) {
        ReadingValues v = TrueReadings(8, 5)[i];
        v.shadowAngle = ShadowAngleFor(v, kTrueY);
        v.hoursToGmt = i == 1 ? 6 : 7;
        named += Line(v, names[i]);
    }
    summary = Summarize(named);
    ASSERT_EQ(summary.size(), 4u);
    EXPECT_EQ(summary[1][kSeries], "mark");
    EXPECT_EQ(summary[1][kReadings], "2");
    EXPECT_EQ(summary[2][kSeries], "ridge");
    EXPECT_EQ(summary[3][kSeries], "mark");
    EXPECT_EQ(summary[3][kFirstLine], "6");
}

TEST_F(SeriesChecks, SummarizesEmptyLoneAndBadSeries) {
    // No record: the header alone.
    auto summary = Summarize(kHeader);
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].size(), 14u);

    // One reading: sd 0, no drift, and no slip can show.
    summary = Summarize(TypedFile(TrueReadings(9, 1)));
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1][kReadings], "1");
    EXPECT_EQ(summary[1][kUsed], "1");
    EXPECT_NEAR(Number(summary[1][kMeanY]), kTrueY, 0.05);
    EXPECT_EQ(summary[1][kSdY], "0.000");
    EXPECT_EQ(summary[1][kMaxDev], "0.000");
    EXPECT_EQ(summary[1][kSem], "0.000");
    EXPECT_EQ(summary[1][kDrift], "");
    EXPECT_EQ(summary[1][12], "");  // no standard error of a drift
    EXPECT_EQ(summary[1][13],
              "cannot tell: hours_to_gmt +-1, hours_to_gmt sign, time 12 hours, longitude west as east, "
              "latitude sign, date +-1 day; the series is too short or too steady to show them");

    // Every reading bad: counted, none used, no figures.
    summary = Summarize(kHeader + "237.8,37.45,2001-06-21,x,7,10\n237.8,37.45,2001-06-21,9.0.0,7,y\n");
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1],
              (std::vector<std::string>{"1", "2", "3", "2", "0", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(output_.status, 1);
}

TEST_F(SeriesChecks, WritesTheSummaryInTheLocalesNumbers) {
    series::RunOptions options;
    options.localeName = "de_DE";
    std::string file = "longitude;latitude;date;time;hours_to_gmt;shadow_angle\n";
    for (const ReadingValues& t : TrueReadings(8, 5)) {
        ReadingValues v = t;
        v.shadowAngle = ShadowAngleFor(t, kTrueY);
        // Semicolons between the fields, commas in the reals; the time keeps its points.
        auto fields = Records(Line(v)).at(0);
        for (const std::size_t real : {0, 1, 5}) {
            std::replace(fields[real].begin(), fields[real].end(), '.', ',');
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            file += fields[i] + (i + 1 < fields.size() ? ";" : "\n");
        }
    }
    Summarize(file, options);
    const std::string text = Read(Path("summary.csv"));
    ASSERT_EQ(testing_support::Lines(text).at(0),
              "series;first_line;last_line;readings;used;mean_y;sd_y;max_dev;sem;drift_per_hour;suggestion;"
              "span_hours;drift_se;remarks");
    const auto fields = Records(text, ';');
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[1][kUsed], "5") << output_.err;
    EXPECT_EQ(fields[1][kMeanY].substr(0, 4), "68,2");
    EXPECT_NE(fields[1][kSdY].find(','), std::string::npos);
}

// Pixels of exactly this colour in the picture.
int CountPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

TEST_F(SeriesChecks, DrawsEachSeriesWithItsRejectedReadingsApart) {
    // Two series, the second with one spoiled reading.
    std::string file = "series," + kHeader;
    const auto truth = TrueReadings(8, 8);
    for (std::size_t i = 0; i < truth.size(); ++i) {
        ReadingValues v = truth[i];
        v.shadowAngle = ShadowAngleFor(v, kTrueY) + (i == 6 ? 5.0 : 0.0);
        file += Line(v, i < 4 ? "first" : "second");
    }
    series::RunOptions options;
    options.plot = Path("series.png");
    output_ = RunSeriesOn(file, options);
    EXPECT_EQ(output_.status, 0) << output_.err;
    QImage picture(QString::fromStdString(*options.plot));
    ASSERT_FALSE(picture.isNull());
    constexpr int w = series::kPlotWidth, h = series::kPlotPanelHeight;
    EXPECT_EQ(picture.size(), QSize(w, 2 * h));
    // The rejected reading's red cross is in the second panel only; the
    // legend's is in both.
    const QRgb red = QColor(0xc0, 0x1c, 0x28).rgb();
    const int first = CountPixels(picture.copy(0, 0, w, h), red);
    EXPECT_GT(first, 0);
    EXPECT_GT(CountPixels(picture.copy(0, h, w, h), red), first + 10);
    // The rows are those of a plain reduction but for the rejection's note.
    const auto rows = Records(output_.out);
    EXPECT_NE(rows.at(7).back().find("rejected: "), std::string::npos);

    options.plot = Path("series.svg");
    output_ = RunSeriesOn(file, options);
    const std::string svg = Read(*options.plot);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("series second"), std::string::npos);
    EXPECT_NE(svg.find("Y (degrees)"), std::string::npos);
    EXPECT_NE(svg.find("local clock time (hours)"), std::string::npos);
}

TEST_F(SeriesChecks, DrawsEmptyLoneAndBadSeries) {
    const std::pair<const char*, std::string> cases[] = {
        {"no record", kHeader},
        {"one reading", TypedFile(TrueReadings(9, 1))},
        {"every reading bad", kHeader + "237.8,37.45,2001-06-21,x,7,10\n"},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        series::RunOptions options;
        options.plot = Path("picture.png");
        options.summary = Path("summary.csv");
        output_ = RunSeriesOn(file, options);
        EXPECT_NE(output_.status, 2) << output_.err;
        const QImage picture(QString::fromStdString(*options.plot));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(series::kPlotWidth, series::kPlotPanelHeight));
        EXPECT_GT(CountPixels(picture, qRgb(0, 0, 0)), 50);  // its words
        std::filesystem::remove(*options.plot);
    }
}

TEST_F(SeriesChecks, RefusesBadCheckOptionsBeforeAnyRecord) {
    const std::string file = TypedFile(TrueReadings(8, 2));
    const auto refused = [&](series::RunOptions options, const std::string& message) {
        SCOPED_TRACE(message);
        const auto run = RunSeriesOn(file, options);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    };
    series::RunOptions options;
    options.plot = Path("picture.gif");
    refused(options, "--plot " + Path("picture.gif") + ": the name must end in .svg or .png");
    options = {};
    options.rejection.k = -1;
    options.summary = Path("s.csv");
    refused(options, "--reject-k: a number of at least 0");
    options = {};
    options.rejection.toleranceDegrees = std::nan("");
    options.summary = Path("s.csv");
    refused(options, "--tolerance: degrees, at least 0");
    options = {};
    options.plot = Path("no-such-folder/picture.svg");
    refused(options, "--plot " + Path("no-such-folder/picture.svg") + ": no folder " + Path("no-such-folder") +
                         ": No such file or directory");
    options = {};
    options.summary = Path("same.csv");
    options.output = Path("same.csv");
    refused(options, "--output " + Path("same.csv") + " and --summary " + Path("same.csv") + " are the same file");

    // A summary over an input would lose the input.
    std::ofstream(Path("in.csv")) << file;
    options = {};
    options.inputs = {Path("in.csv")};
    options.summary = Path("in.csv");
    refused(options, "--summary " + Path("in.csv") + " is the input");
    EXPECT_EQ(Read(Path("in.csv")), file);
}

}  // namespace
