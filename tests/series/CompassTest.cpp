// A compass column: each line's declination (Y minus its magnetic bearing)
// beside the model's, and a site checked by its declinations. Sites are made
// from a known truth: the Ys of a sun compass, a known declination, compass
// bearings with noise read to half a degree, then one line disturbed or the
// whole site slipped.

#include "SeriesTestSupport.h"
#include "check/SeriesCheck.h"
#include "convert/Reading.h"
#include "geomag/Declination.h"
#include "plot/SeriesPlot.h"
#include "series/MagneticModel.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

using convert::ReadingValues;
using testing_support::Place;
using testing_support::Records;
using testing_support::RunSeriesOn;

std::string Shortest(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

double Number(const std::string& text) { return std::stod(text); }

// The field of a record by its header name.
std::string Field(const std::vector<std::vector<std::string>>& records, std::size_t row, const std::string& name) {
    const auto& header = records.front();
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    return at == header.end() ? std::string() : records[row][static_cast<std::size_t>(at - header.begin())];
}

const std::string kHeader = "longitude,latitude,date,time,hours_to_gmt,shadow_angle,compass\n";

std::string Line(const ReadingValues& v, const std::string& compass) {
    char date[32], time[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", v.year, v.month, v.day);
    std::snprintf(time, sizeof time, "%d.%d.%d", v.clock.hour, v.clock.minute, v.clock.second);
    return Shortest(v.longitude) + "," + Shortest(v.latitude) + "," + date + "," + time + "," +
           Shortest(v.hoursToGmt) + "," + Shortest(v.shadowAngle) + "," + compass + "\n";
}

// A site of lines read every ten minutes from 9:00, each towards its own
// direction; its true declination (east positive) and the bearings a compass
// shows, with noise of sd 0.1 degree, read to a tenth.
struct Site {
    ReadingValues place;
    double declination = 0;
    int lines = 24;
    int disturbedLine = -1;       // this line's compass reads off by disturbance degrees
    double disturbance = 0;
    std::uint32_t seed = 1;

    // The lines as truth (place, date and clock, shadow angle) and their compass bearings.
    std::vector<std::pair<ReadingValues, double>> Readings() const {
        std::mt19937 random(seed);
        std::normal_distribution<double> noise(0.0, 0.1);
        std::vector<std::pair<ReadingValues, double>> readings;
        for (int i = 0; i < lines; ++i) {
            ReadingValues v = place;
            v.clock = {9 + i / 6, (i % 6) * 10, 0};
            v.shadowAngle = std::fmod(37.3 * i + 11.0, 360.0);
            const double y = convert::SolveReading(v).yAngle;
            double compass = y - declination + noise(random) + (i == disturbedLine ? disturbance : 0.0);
            compass = std::round(std::fmod(compass + 720.0, 360.0) * 10.0) / 10.0;
            readings.emplace_back(v, compass >= 360.0 ? 0.0 : compass);
        }
        return readings;
    }

    // The file as typed; typed changes what was written of each line.
    std::string File(const std::function<void(ReadingValues&)>& typed = {}) const {
        std::string file = kHeader;
        for (auto [v, compass] : Readings()) {
            if (typed) {
                typed(v);
            }
            file += Line(v, Shortest(compass));
        }
        return file;
    }
};

// Tromsø in late summer: the model's declination is some 11 degrees east.
ReadingValues Tromso() { return Place(18.95, 69.65, 2024, 8, 20, -2); }

double ModelAt(const ReadingValues& v, double julianDate) {
    return *geomag::ModelDeclination({v.latitude, v.longitude, 0.0}, series::DecimalYearOf(julianDate));
}

class CompassChecks : public testing_support::ScratchFolderTest {
protected:
    // Runs with a summary and the human one; gives the summary's records.
    std::vector<std::vector<std::string>> Summarize(const std::string& file, series::RunOptions options = {}) {
        options.summary = Path("summary.csv");
        options.showSummary = true;
        output_ = RunSeriesOn(file, options);
        return Records(testing_support::Slurp(*options.summary));
    }

    testing_support::SeriesOutput output_;
};

}  // namespace

TEST(CompassLines, DeclinationIsYLessTheBearingAndTheModelStandsBeside) {
    // Y 55.6 at this reading (the README's first).
    const std::string head = "date,time,hours_to_gmt,longitude,latitude,shadow_angle,Compass bearing\n";
    const std::string reading = "2001-06-21,10.30.0,7,237.8,37.45,45,";
    const auto run = RunSeriesOn(head + reading + "40\n" + reading + "\n" + reading + "50.5\n" +
                                     reading + "235.6\n" + reading + "400\n",
                                 {});
    EXPECT_EQ(run.status, 0) << run.err;
    const auto records = Records(run.out);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"date", "time", "hours_to_gmt", "longitude", "latitude",
                                                    "shadow_angle", "Compass bearing", "azimuth", "altitude",
                                                    "y", "utc", "declination", "model_declination", "note"}));
    ReadingValues v = Place(237.8, 37.45, 2001, 6, 21, 7);
    v.clock = {10, 30, 0};
    v.shadowAngle = 45;
    const convert::ReadingSolution s = convert::SolveReading(v);
    EXPECT_EQ(Field(records, 1, "y"), "55.6");
    EXPECT_NEAR(Number(Field(records, 1, "declination")), s.yAngle - 40.0, 0.0005);
    EXPECT_EQ(Field(records, 2, "declination"), "");  // no bearing: no comparison, no error
    EXPECT_NEAR(Number(Field(records, 3, "declination")), s.yAngle - 50.5, 0.0005);
    // Across north: in (-180, 180], east positive.
    EXPECT_NEAR(Number(Field(records, 4, "declination")), s.yAngle - 235.6 + 360.0, 0.0005);
    EXPECT_NEAR(Number(Field(records, 5, "declination")), s.yAngle - 400.0 + 360.0, 0.0005);
    EXPECT_EQ(Field(records, 5, "note"), "compass bearing outside 0 to 360");
    // The model at the line's place and UTC moment, on every reduced line.
    const double model = ModelAt(v, s.julianDate);
    for (std::size_t row = 1; row <= 5; ++row) {
        EXPECT_NEAR(Number(Field(records, row, "model_declination")), model, 0.0005) << row;
    }
    EXPECT_NEAR(model, 15.08, 0.05);  // California, 2001: some 15 degrees east
}

TEST(CompassLines, TableOfDeclinationsAcrossNorthAndSouth) {
    // Y - compass folded into (-180, 180].
    struct Case { double degrees, want; };
    constexpr Case kCases[] = {{15.0, 15.0}, {-15.0, -15.0}, {345.0, -15.0}, {-345.0, 15.0},
                               {180.0, 180.0}, {-180.0, 180.0}, {540.0, 180.0}, {0.0, 0.0}};
    for (const Case& c : kCases) {
        EXPECT_EQ(series::SignedDegrees(c.degrees), c.want) << c.degrees;
    }
}

TEST(CompassLines, NoModelOutsideItsYearsAndABadBearingIsABadReading) {
    const std::string head = "date,time,hours_to_gmt,longitude,latitude,shadow_angle,mag\n";
    const auto run = RunSeriesOn(head + "2031-06-21,10.30.0,7,237.8,37.45,45,40\n" +
                                     "1899-06-21,10.30.0,7,237.8,37.45,45,40\n" +
                                     "2001-06-21,10.30.0,7,237.8,37.45,45,N40E\n",
                                 {});
    EXPECT_EQ(run.status, 1);
    const auto records = Records(run.out);
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t row : {1u, 2u}) {
        EXPECT_NE(Field(records, row, "declination"), "");
        EXPECT_EQ(Field(records, row, "model_declination"), "");
        EXPECT_NE(Field(records, row, "note").find("no magnetic model before 1900 or after 2030"), std::string::npos);
    }
    EXPECT_EQ(Field(records, 3, "y"), "");
    EXPECT_EQ(Field(records, 3, "note"), "bad compass \"N40E\"");
    EXPECT_NE(run.err.find("<stdin>:4: compass bearings are degrees from magnetic north"), std::string::npos)
        << run.err;
}

TEST(CompassLines, AFileWithoutACompassKeepsItsColumnsAndAReducedOneIsRedone) {
    const std::string plain = "date,time,hours_to_gmt,longitude,latitude,shadow_angle\n"
                              "2001-06-21,10.30.0,7,237.8,37.45,45\n";
    EXPECT_EQ(Records(RunSeriesOn(plain, {}).out)[0].size(), 11u);  // no declination columns

    // Reduced before: the answers are replaced where they stand.
    const std::string first = "date,time,hours_to_gmt,longitude,latitude,shadow_angle,compass\n"
                              "2001-06-21,10.30.0,7,237.8,37.45,45,40\n";
    const std::string once = RunSeriesOn(first, {}).out;
    const auto again = RunSeriesOn(once, {});
    EXPECT_EQ(again.out, once);
    // Answer names out of their order are the user's columns: kept as they
    // came, the answers after them under names of their own.
    std::string moved = "note,model_declination,declination,compass,date,time,hours_to_gmt,longitude,latitude,shadow_angle\n"
                        "old,1,2,40,2001-06-21,10.30.0,7,237.8,37.45,45\n";
    series::RunOptions checked;
    checked.summary = "/dev/null";
    for (const auto& options : {series::RunOptions{}, checked}) {
        const auto records = Records(RunSeriesOn(moved, options).out);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].size(), 17u);  // every field, then the seven answers
        EXPECT_EQ(records[1].size(), 17u);
        EXPECT_EQ(records[0][0], "note");
        EXPECT_EQ(records[0][1], "model_declination");
        EXPECT_EQ(records[1][0], "old");
        EXPECT_EQ(records[1][1], "1");
        EXPECT_EQ(records[1][2], "2");
        EXPECT_EQ(records[0][10], "umbrant_azimuth");
        EXPECT_EQ(records[0][16], "umbrant_note");
        EXPECT_EQ(Field(records, 1, "umbrant_model_declination"), Field(Records(once), 1, "model_declination"));
        EXPECT_EQ(Field(records, 1, "umbrant_declination"), Field(Records(once), 1, "declination"));
    }
}

TEST_F(CompassChecks, ASiteGivesItsDeclinationAndNamesTheDisturbedLine) {
    // The site's declination a little off the model's, as rock and the
    // model's own error make it.
    const ReadingValues place = Tromso();
    const double truth = ModelAt(place, convert::SolveReading(place).julianDate + 0.45) + 0.3;
    const Site site{place, truth, 24, 6, 5.0, 3};
    const auto summary = Summarize(site.File());
    ASSERT_EQ(summary.size(), 2u) << output_.err;
    EXPECT_EQ(summary[0], (std::vector<std::string>{"series", "first_line", "last_line", "readings", "used",
                                                   "mean_declination", "sd_declination", "max_dev", "sem",
                                                   "drift_per_hour", "suggestion", "span_hours", "drift_se",
                                                   "remarks", "model_declination", "anomaly"}));
    EXPECT_EQ(Field(summary, 1, "readings"), "24");
    EXPECT_EQ(Field(summary, 1, "used"), "23");
    EXPECT_NEAR(Number(Field(summary, 1, "mean_declination")), truth, 0.05);
    EXPECT_LT(Number(Field(summary, 1, "sd_declination")), 0.2);

    // The disturbed line is the one rejected, and said to be the compass's.
    const auto rows = Records(output_.out);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const std::string note = Field(rows, row, "note");
        EXPECT_EQ(note.starts_with("compass disturbed: 5."), row == 7) << row << " " << note;
    }
    EXPECT_NE(output_.err.find("<stdin>:8: compass disturbed: 5."), std::string::npos) << output_.err;

    // The model at the site's mean place and moment, and the anomaly against it.
    double julianDate = 0;
    int used = 0;
    for (const auto& [v, compass] : site.Readings()) {
        if (used++ != 6) {
            julianDate += convert::SolveReading(v).julianDate;
        }
    }
    const double model = ModelAt(place, julianDate / 23.0);
    EXPECT_NEAR(Number(Field(summary, 1, "model_declination")), model, 0.0005);
    EXPECT_NEAR(Number(Field(summary, 1, "anomaly")), truth - model, 0.05);
    EXPECT_EQ(Field(summary, 1, "remarks").find("off the model"), std::string::npos);
    EXPECT_NE(output_.err.find(", 23 of 24 lines); the model expects "), std::string::npos) << output_.err;
    EXPECT_NE(output_.err.find(": the compass agrees within 0.4 degree\n"), std::string::npos) << output_.err;
}

TEST_F(CompassChecks, AnAnomalyIsRemarkedWithWhatElseCouldGiveIt) {
    ReadingValues place = Tromso();
    const double model = ModelAt(place, convert::SolveReading(place).julianDate + 0.4);

    struct Case {
        const char* name;
        double declination;
        int lines;
        const char* remark;  // empty: none
    };
    const Case cases[] = {
        {"the rock turns the needle", model + 4.0, 12,
         "degrees off the model here: local magnetic disturbance"},
        {"the compass set to read true bearings", 0.0, 12,
         "degrees off the model here: local magnetic disturbance, or a declination set on the compass"},
        {"within a degree", model - 0.7, 12, ""},
        {"two lines", model + 4.0, 2,
         "degrees off the model here: too few lines to tell a local disturbance from a misread compass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = Summarize(Site{place, c.declination, c.lines, -1, 0.0, 5}.File());
        ASSERT_EQ(summary.size(), 2u) << output_.err;
        const std::string remarks = Field(summary, 1, "remarks");
        if (*c.remark == '\0') {
            EXPECT_EQ(remarks.find("off the model"), std::string::npos) << remarks;
        } else {
            EXPECT_NE(remarks.find(std::string("the compass reads ")), std::string::npos) << remarks;
            EXPECT_TRUE(remarks.ends_with(c.remark)) << remarks;
        }
        EXPECT_NEAR(Number(Field(summary, 1, "anomaly")), c.declination - model, 0.1);
    }
    // A compass disturbed at the outcrop by as much as an hour's turn of
    // the Sun: standard error says what the remarks say, and blames no clock.
    // In California, where the horizontal field is strong enough for a
    // cause to be sought at all (at Tromso none is).
    const ReadingValues california = Place(237.8, 37.45, 2001, 6, 21, 7);
    const double californiaModel = ModelAt(california, convert::SolveReading(california).julianDate + 0.4);
    for (const double deflection : {12.0, 16.0, -18.0}) {
        SCOPED_TRACE(deflection);
        const auto summary = Summarize(Site{california, californiaModel - deflection, 12, -1, 0.0, 5}.File());
        ASSERT_EQ(summary.size(), 2u) << output_.err;
        EXPECT_EQ(Field(summary, 1, "suggestion"), "");
        // The remark gives a slip only as what else could give the anomaly.
        EXPECT_NE(Field(summary, 1, "remarks").find("degrees off the model here: local magnetic disturbance"),
                  std::string::npos)
            << Field(summary, 1, "remarks");
        EXPECT_NE(output_.err.find("disagree with the model by"), std::string::npos) << output_.err;
        EXPECT_EQ(output_.err.find("likely"), std::string::npos) << output_.err;
        EXPECT_NE(output_.err.find("the cause cannot be told from its readings"), std::string::npos) << output_.err;
    }
}

TEST_F(CompassChecks, ASlipOfTheSitesOffsetIsStillNamed) {
    // A long morning at a site in California, its clock's hours typed one short:
    // every Y moves, and with it every declination.
    const ReadingValues california = Place(237.8, 37.45, 2001, 6, 21, 7);
    Site site{california, 15.0, 18, -1, 0.0, 11};
    const auto summary = Summarize(site.File([](ReadingValues& v) { v.hoursToGmt = 6; }));
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(Field(summary, 1, "suggestion"), "hours_to_gmt 7 instead of 6") << output_.err;
    const std::size_t then = output_.err.find("would give declination ");
    ASSERT_NE(then, std::string::npos) << output_.err;
    EXPECT_NEAR(Number(output_.err.substr(then + 23, 6)), 15.0, 0.05) << output_.err;
    // Standard error names no other cause than the suggestion.
    const std::size_t likely = output_.err.find("likely ");
    if (likely != std::string::npos) {
        EXPECT_EQ(output_.err.substr(likely, 35), "likely hours_to_gmt 7 instead of 6\n") << output_.err;
    }
    // As typed, the site lies far off the model, and the slip is named as what could give it.
    EXPECT_TRUE(Field(summary, 1, "remarks")
                    .ends_with("degrees off the model here: local magnetic disturbance, or a slip of hours_to_gmt +1"))
        << Field(summary, 1, "remarks");
}

TEST_F(CompassChecks, LinesWithoutABearingAreReducedButNotChecked) {
    Site site{Tromso(), 11.0, 8, -1, 0.0, 2};
    std::string file = site.File();
    // Blank out the bearing of every other line.
    std::vector<std::string> lines = testing_support::Lines(file);
    file = lines[0] + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        file += (i % 2 == 0 ? lines[i].substr(0, lines[i].rfind(',') + 1) : lines[i]) + "\n";
    }
    const auto summary = Summarize(file);
    EXPECT_EQ(Field(summary, 1, "readings"), "8");
    EXPECT_EQ(Field(summary, 1, "used"), "4");
    EXPECT_NE(output_.err.find("4 of 4 lines"), std::string::npos) << output_.err;
    EXPECT_EQ(Field(Records(output_.out), 2, "declination"), "");
    EXPECT_NE(Field(Records(output_.out), 2, "model_declination"), "");
    EXPECT_EQ(output_.status, 0);
}

TEST_F(CompassChecks, DrawsTheDeclinationsWithTheModelDashed) {
    series::RunOptions options;
    options.plot = Path("site.png");
    const Site site{Tromso(), 11.0, 12, 6, 5.0, 3};
    output_ = RunSeriesOn(site.File(), options);
    ASSERT_EQ(output_.status, 0) << output_.err;
    QImage image(QString::fromStdString(*options.plot));
    ASSERT_FALSE(image.isNull());
    // The model's colour is on the picture.
    const QColor model(0x6a, 0x3d, 0x9a);
    int modelPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            modelPixels += image.pixelColor(x, y) == model ? 1 : 0;
        }
    }
    EXPECT_GT(modelPixels, 200);
}

TEST(ModelYear, DecimalYearOfAJulianDate) {
    EXPECT_NEAR(series::DecimalYearOf(2451545.0), 2000.0 + 0.5 / 366.0, 1e-12);  // 2000-01-01 12:00
    EXPECT_NEAR(series::DecimalYearOf(2451544.5), 2000.0, 1e-12);
    EXPECT_NEAR(series::DecimalYearOf(2460676.5), 2025.0, 1e-12);                // 2025-01-01 0:00
    EXPECT_NEAR(series::DecimalYearOf(2415020.5 + 59), 1900.0 + 59.0 / 365.0, 1e-12);  // 1900-03-01
}
