// Notebooks and tables as a lab keeps them: files saved by Excel or
// Notepad, a site over several notebooks, contradictions said, edits to the
// tables kept, the toolkit's older column names, what carries down a
// notebook, and no cause named where the compass cannot be trusted.

#include "../series/SeriesTestSupport.h"
#include "NotebookExamples.h"
#include "NotebookRunFixture.h"

#include "check/CircularStats.h"
#include "check/SiteDisagreement.h"
#include "convert/Reading.h"
#include "magic/MagicTables.h"
#include "magic/Notebook.h"
#include "magic/NotebookReduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using testing_support::NotebookRun;
using testing_support::Number;
using testing_support::RunSeriesOn;
using testing_support::Slurp;

// A notebook saved by Excel or Notepad begins with a UTF-8 byte-order mark:
// it is a notebook all the same, wherever a file's kind is decided, and
// its tables are those of the same notebook without the mark.
TEST_F(NotebookRun, ByteOrderMarkIsReadPast) {
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_TRUE(magic::LooksLikeNotebook(bom + "tab\tMcMurdo\r\n"));
    EXPECT_FALSE(magic::LooksLikeNotebook(bom + "table\tMcMurdo\r\n"));
    const auto plain = Run(notebook_examples::kMcMurdo, Offset("+13"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string samples = Slurp(Path("magic/samples.txt"));
    const std::string sites = Slurp(Path("magic/sites.txt"));
    const auto marked = Run(bom + notebook_examples::kMcMurdo, Offset("+13"));
    ASSERT_EQ(marked.status, 0) << marked.err;
    EXPECT_EQ(marked.err, plain.err);
    EXPECT_EQ(Slurp(Path("magic/samples.txt")), samples);
    EXPECT_EQ(Slurp(Path("magic/sites.txt")), sites);
    EXPECT_EQ(sites_.Value(0, "location"), "McMurdo");  // the mark is no part of line 1

    // Read as a CSV file, the marked notebook still gets the hint to use --magic.
    const auto csv = RunSeriesOn(bom + notebook_examples::kMcMurdo, Offset("+13"));
    EXPECT_EQ(csv.status, 2);
    EXPECT_NE(csv.err.find("is a field notebook: give --magic DIR"), std::string::npos) << csv.err;
}

// A site's samples as a lab keeps them, each notebook a day's work: the
// sample's line with a compass that reads 10 degrees less than the Sun.
std::string CompassTenDegreesLow(const std::string& sample, int minute, double shadow, double misread = 0.0) {
    convert::ReadingValues v = testing_support::Place(237.8, 37.45, 2001, 6, 21, 7);
    v.clock = {9, minute, 0};
    v.shadowAngle = series::NormalizeDegrees(shadow + 270.0);
    const double sun = series::NormalizeDegrees(convert::SolveReading(v).yAngle);
    const double magnetic = std::round(series::NormalizeDegrees(sun - 10.0 + misread) * 10.0) / 10.0;
    char line[200];
    std::snprintf(line, sizeof line, "%s\t6/21/01\t37.45\t-122.2\t%.1f\t40\t%.1f\t09:%02d\n", sample.c_str(), magnetic,
                  shadow, minute);
    return line;
}

constexpr const char* kCompassColumns = "sample_name\tdate\tlat\tlong\tmag_azimuth\tfield_dip\tshadow_angle\thhmm\n";

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Site bh1 with two samples in one notebook and two in another is one site:
// checked with its four samples, declined by them, one summary record that
// names both notebooks, one row in sites.txt.
TEST_F(NotebookRun, ASiteIsOneSiteAcrossNotebooks) {
    const std::string header = std::string("tab\tRidge\n") + kCompassColumns;
    WriteFile(Path("day1.txt"), header + CompassTenDegreesLow("bh1a", 0, 3) + CompassTenDegreesLow("bh1b", 10, 23));
    WriteFile(Path("day2.txt"), header + CompassTenDegreesLow("bh1c", 20, 43) + CompassTenDegreesLow("bh1d", 30, 63));
    series::RunOptions options = Offset("-7");
    options.inputs = {Path("day1.txt"), Path("day2.txt")};
    options.declination = "site";
    options.summary = Path("sites.csv");
    const auto result = Run("", options);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* sample : {"bh1a", "bh1d"}) {
        SCOPED_TRACE(sample);
        EXPECT_NE(RowValue(sample, "SO-CMD-NORTH", "description").find("site's sun and magnetic compasses (4 samples"),
                  std::string::npos)
            << RowValue(sample, "SO-CMD-NORTH", "description");
        EXPECT_NEAR(Number(RowValue(sample, "SO-CMD-NORTH", "azimuth_dec_correction")), 10.0, 0.06);
    }
    ASSERT_EQ(sites_.records.size(), 1u);
    EXPECT_EQ(sites_.Value(0, "site"), "bh1");
    const auto summary = testing_support::Records(Slurp(Path("sites.csv")));
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0].back(), "files");
    EXPECT_EQ(summary[1][0], "bh1");
    EXPECT_EQ(summary[1][4], "4");
    EXPECT_EQ(summary[1].back(), Path("day1.txt") + "; " + Path("day2.txt"));
}

// A sample named twice with other readings, and a site name under two
// locations, are errors naming both lines: the later row is left out, the
// rest written, the exit status 1. A copy of a row is written once.
TEST_F(NotebookRun, ContradictionsAreSaidWithBothLines) {
    const std::string header = std::string("tab\tRidge\n") + kCompassColumns;
    WriteFile(Path("a.txt"), header + CompassTenDegreesLow("bh1a", 0, 3) + CompassTenDegreesLow("bh1b", 10, 23));
    // bh1a again with its compass read 5 degrees otherwise; bh1b copied as it was.
    const std::string other = CompassTenDegreesLow("bh1a", 0, 3, 5.0);
    WriteFile(Path("b.txt"), header + CompassTenDegreesLow("bh1b", 10, 23) + other);
    WriteFile(Path("c.txt"), std::string("tab\tValley\n") + kCompassColumns + CompassTenDegreesLow("bh1e", 40, 83) +
                                 CompassTenDegreesLow("cr1a", 50, 103));
    series::RunOptions options = Offset("-7");
    options.inputs = {Path("a.txt"), Path("b.txt"), Path("c.txt")};
    const auto result = Run("", options);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find(Path("b.txt") + ":4: sample \"bh1a\" is also at " + Path("a.txt") +
                              ":3 with other readings"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(Path("b.txt") + ":3: sample \"bh1b\" is a copy of " + Path("a.txt") + ":4: written once"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(Path("c.txt") + ":3: site \"bh1\" is under location \"Ridge\" at " + Path("a.txt") +
                              ":3 and under \"Valley\" here"),
              std::string::npos)
        << result.err;
    // The first of each written, once; the rest as ever.
    std::map<std::string, int> magneticRows;
    for (std::size_t i = 0; i < samples_.records.size(); ++i) {
        if (samples_.Value(i, "method_codes") == "SO-MAG") {
            ++magneticRows[samples_.Value(i, "sample")];
        }
    }
    EXPECT_EQ(magneticRows, (std::map<std::string, int>{{"bh1a", 1}, {"bh1b", 1}, {"cr1a", 1}}));
    const std::string first = CompassTenDegreesLow("bh1a", 0, 3);
    const std::size_t azimuth = first.find("\t-122.2\t") + 8;
    EXPECT_EQ(RowValue("bh1a", "SO-MAG", "azimuth"), first.substr(azimuth, first.find('\t', azimuth) - azimuth));
    ASSERT_EQ(sites_.records.size(), 2u);
    EXPECT_EQ(sites_.Value(0, "location"), "Ridge");
    EXPECT_EQ(sites_.Value(1, "site"), "cr1");
}

// Near a magnetic pole the horizontal field is weak and a compass wanders:
// the McMurdo example's disagreement with the model is said as such, with
// the field, and no clock, longitude or dial is named, whether its clock is
// the documented +13 or an hour off.
TEST_F(NotebookRun, NoCauseWhereTheHorizontalFieldIsWeak) {
    for (const char* offset : {"+13", "+12"}) {
        SCOPED_TRACE(offset);
        const auto result = Run(notebook_examples::kMcMurdo, Offset(offset));
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err.find("likely"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("would each bring it"), std::string::npos) << result.err;
        if (std::string_view(offset) == "+13") {
            EXPECT_NE(result.err.find("the horizontal field is weak here ("), std::string::npos) << result.err;
        }
    }
    // The model's horizontal field: about 10,000 nT at McMurdo (inclination
    // -81), 21,000 on the Snake River Plain, under 2,000 at Resolute Bay;
    // 10,600 at Cape Town, where the South Atlantic anomaly weakens the
    // whole field.
    struct FieldPlace {
        double latitude, longitude;
        bool weak;
    };
    const double january2004 = 2453020.5;
    for (const FieldPlace& p : {FieldPlace{-78.25, 163.73, true}, FieldPlace{42.60, 245.60, false},
                                FieldPlace{47.02, 268.34, false}, FieldPlace{74.70, 265.10, true},
                                FieldPlace{-33.9, 18.4, true}, FieldPlace{-23.5, 313.4, false}}) {
        const auto field = series::ModelHorizontalField(p.latitude, p.longitude, january2004);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->intensityNt < series::kWeakHorizontalFieldNt, p.weak) << p.latitude << " " << field->intensityNt;
        EXPECT_EQ(field->inclination < 0, p.latitude < -20.0) << p.latitude;  // up in the south
    }
}

// Away from the poles a slipped clock is still among the causes named: the
// toolkit's Snake River notebook (its clock 6 hours behind GMT) run with an
// hour too few, as the man page shows it. Its lines span too little of the
// day to tell the clock from a compass deflected by a constant angle, so
// both are named.
TEST_F(NotebookRun, AClockAnHourOffIsNamedAmongTheCausesWhereTheFieldIsStrong) {
    series::RunOptions options;
    options.quantities.hoursToGmt = "5";
    options.location = "Snake River";
    const auto result = Run(notebook_examples::kSnakeRiver, options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("<stdin>:3: site \"sr01\": the sun and magnetic compasses disagree with the model by "
                              "11.1 degrees; the cause cannot be told: a magnetic compass deflected by a constant "
                              "angle (an anomaly at the site, or a compass read with its own offset) or "
                              "hours_to_gmt 6 instead of 5 would each bring it to the model\n"),
              std::string::npos)
        << result.err;
}

// A table edited after the first run, as a lab does: ages typed into
// sites.txt, a column and a site of its own, an azimuth corrected by hand
// in samples.txt, all saved again by a spreadsheet (a byte-order mark,
// CRLF). The next run keeps what it does not fill, writes what it does as
// it says and names every difference.
TEST_F(NotebookRun, WhatTheUserAddedSurvives) {
    const std::string notebook = std::string("tab\tRidge\n") + kCompassColumns + CompassTenDegreesLow("bh1a", 0, 3) +
                                 CompassTenDegreesLow("bh1b", 10, 23) + CompassTenDegreesLow("cr1a", 20, 43);
    ASSERT_EQ(Run(notebook, Offset("-7")).status, 0) << output_.err;
    const std::string magneticBh1a = RowValue("bh1a", "SO-MAG", "azimuth");

    const auto saveAsASpreadsheetWould = [this](const std::string& table, magic::ParsedTable parsed) {
        std::vector<std::string_view> columns(parsed.columns.begin(), parsed.columns.end());
        std::string text = magic::TableText(table, columns, parsed.records);
        std::string crlf = "\xEF\xBB\xBF";
        for (const char c : text) {
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        WriteFile(Path("magic/" + table + ".txt"), crlf);
    };
    magic::ParsedTable sites = sites_;
    sites.columns.push_back("result_quality");
    for (auto& record : sites.records) {
        record.resize(sites.columns.size());
        record.back() = "g";
    }
    const auto column = [](const magic::ParsedTable& t, std::string_view name) {
        return static_cast<std::size_t>(std::find(t.columns.begin(), t.columns.end(), name) - t.columns.begin());
    };
    sites.records[0][column(sites, "age")] = "92";
    sites.records[0][column(sites, "age_unit")] = "Ma";
    std::vector<std::string> extra(sites.columns.size());
    extra[column(sites, "site")] = "hand1";
    extra[column(sites, "location")] = "Ridge";
    extra[column(sites, "description")] = "typed in by hand";
    sites.records.push_back(extra);
    saveAsASpreadsheetWould("sites", sites);
    magic::ParsedTable samples = samples_;
    for (std::size_t i = 0; i < samples.records.size(); ++i) {
        if (samples.Value(i, "sample") == "bh1a" && samples.Value(i, "method_codes") == "SO-MAG") {
            samples.records[i][column(samples, "azimuth")] = "1.5";
        }
    }
    saveAsASpreadsheetWould("samples", samples);

    const auto again = Run(notebook, Offset("-7"));
    ASSERT_EQ(again.status, 0) << again.err;
    ASSERT_EQ(sites_.records.size(), 3u);
    EXPECT_EQ(sites_.Value(0, "site"), "bh1");
    EXPECT_EQ(sites_.Value(0, "age"), "92");
    EXPECT_EQ(sites_.Value(0, "age_unit"), "Ma");
    EXPECT_EQ(sites_.Value(1, "result_quality"), "g");
    EXPECT_EQ(sites_.columns.back(), "result_quality");
    EXPECT_EQ(sites_.Value(2, "site"), "hand1");
    EXPECT_EQ(sites_.Value(2, "description"), "typed in by hand");
    EXPECT_NE(again.err.find("1 row of the table there that the run does not write kept: site \"hand1\""),
              std::string::npos)
        << again.err;
    EXPECT_EQ(RowValue("bh1a", "SO-MAG", "azimuth"), magneticBh1a);
    EXPECT_NE(again.err.find("samples.txt: sample \"bh1a\" (method_codes \"SO-MAG\"): azimuth \"" + magneticBh1a +
                             "\" where the table had \"1.5\": written as the run says"),
              std::string::npos)
        << again.err;
    EXPECT_EQ(Slurp(Path("magic/sites.txt")).find('\r'), std::string::npos);  // written as the run writes

    // A run that gives a sample fewer rows leaves the others out, and says so.
    series::RunOptions none = Offset("-7");
    none.declination = "none";
    const auto corrected = Run(notebook, none);
    ASSERT_EQ(corrected.status, 0) << corrected.err;
    EXPECT_EQ(RowValue("bh1a", "SO-CMD-NORTH", "azimuth"), "(no SO-CMD-NORTH row)");
    EXPECT_NE(corrected.err.find("3 rows of the table there left out: the run writes their sample without them: "
                                 "sample \"bh1a\" (method_codes \"SO-CMD-NORTH\")"),
              std::string::npos)
        << corrected.err;
    EXPECT_EQ(sites_.Value(0, "age"), "92");

    // A file there that is no sites table is replaced whole, and said.
    WriteFile(Path("magic/sites.txt"), "site,age\nbh1,92\n");
    const auto replaced = Run(notebook, Offset("-7"));
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_NE(replaced.err.find("sites.txt: the file there is no MagIC sites table"), std::string::npos) << replaced.err;
    EXPECT_EQ(sites_.records.size(), 2u);
}

// The toolkit's McMurdo example keeps its site's geology in the older
// site_class, site_lithology and site_type: the site and its samples
// without their own get it. A column that is read by no name is named.
TEST_F(NotebookRun, OlderColumnNamesOfTheToolkitsExamples) {
    const auto result = Run(notebook_examples::kMcMurdo, Offset("+13"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("not read"), std::string::npos) << result.err;
    EXPECT_EQ(RowValue("mc123a", "SO-SUN", "geologic_classes"), "Igneous:Extrusive");
    EXPECT_EQ(RowValue("mc123a", "SO-SUN", "lithologies"), "Basalt");
    EXPECT_EQ(RowValue("mc123a", "SO-SUN", "geologic_types"), "Lava Flow");
    ASSERT_EQ(sites_.records.size(), 2u);
    EXPECT_EQ(sites_.Value(0, "site"), "mc123");
    EXPECT_EQ(sites_.Value(0, "geologic_classes"), "Igneous:Extrusive");
    EXPECT_EQ(sites_.Value(0, "lithologies"), "Basalt");
    EXPECT_EQ(sites_.Value(0, "geologic_types"), "Lava Flow");
    EXPECT_EQ(sites_.Value(1, "lithologies"), "");  // mc137's notebook rows give none
    EXPECT_EQ(locations_.Value(0, "lithologies"), "Basalt");

    // The Snake River example's GPS_baseline goes into no table: said once, with its line.
    series::RunOptions options = Offset("-6");
    options.location = "Snake River";
    const auto snake = Run(notebook_examples::kSnakeRiver, options);
    ASSERT_EQ(snake.status, 0) << snake.err;
    EXPECT_NE(snake.err.find("<stdin>:2: columns not read (their cells go into no table): \"GPS_baseline\""),
              std::string::npos)
        << snake.err;
}

// Rows as people leave them: bedding typed once for a site does not carry
// into the next site; a blank row after a bad place or date names the bad
// cell's line; what line 1 has after the location is named.
TEST(NotebookReading, WhatCarriesDownAndWhatIsSaid) {
    const std::string notebook =
        "tab\tRidge\tdrilled 2021\t\n"
        "sample_name\tdate\tlat\tlong\tbedding_dip\tbedding_dip_direction\tmag_azimuth\n"
        "a1\t6/21/21\t37.4\t237.8\t12\t80\t10\n"
        "a2\t\t\t\t\t\t20\n"
        "b1\t\t\t\t\t\t30\n"
        "b2\t\t3x.4\t\t\t\t40\n"
        "b3\t\t\t\t\t\t50\n";
    const magic::Notebook n = magic::ReadNotebook(notebook, "r.txt");
    ASSERT_EQ(n.notes.size(), 1u);
    EXPECT_EQ(n.notes[0].line, 1);
    EXPECT_EQ(n.notes[0].text, "line 1 has more after the location: \"drilled 2021\" not read");
    ASSERT_EQ(n.rows.size(), 5u);
    EXPECT_EQ(n.rows[4].problems,
              std::vector<std::string>{"no lat on this row, and the one to take from line 6 is bad"});

    magic::TableBuilder builder;
    const magic::NotebookResult result = builder.Add(n, "r.txt", magic::OrientationSettings{});
    const magic::MagicTables tables = builder.Tables();
    std::map<std::string, std::string> bedDip;
    for (const magic::TableRecord& r : tables.samples) {
        bedDip[r[magic::kSample]] = r[magic::kSampleBedDip];
    }
    EXPECT_EQ(bedDip, (std::map<std::string, std::string>{{"a1", "12"}, {"a2", "12"}, {"b1", ""}, {"b2", ""}, {"b3", ""}}));
    ASSERT_EQ(tables.sites.size(), 2u);
    EXPECT_EQ(tables.sites[1][magic::kSiteName], "b");
    EXPECT_EQ(tables.sites[1][magic::kSiteBedDip], "");
    ASSERT_FALSE(result.messages.empty());
    EXPECT_EQ(result.messages[0].line, 1);

    // A day's clock offset and party are typed on its first row and carry
    // down; a bad offset passes nothing on.
    const magic::Notebook day = magic::ReadNotebook(
        "tab\tRidge\nsample_name\tdate\tlat\tlong\tutc_offset\tparticipants\n"
        "a1\t6/21/21\t37.4\t237.8\t-07:00\tRD:JK\n"
        "a2\t\t\t\t\t\n"
        "a3\t\t\t\t-7x\tLT\n"
        "a4\t\t\t\t\t\n",
        "d.txt");
    ASSERT_EQ(day.rows.size(), 4u);
    EXPECT_EQ(day.rows[1].hoursToGmt, std::optional<double>(7.0));
    EXPECT_EQ(day.rows[1].participants, "RD:JK");
    EXPECT_FALSE(day.rows[2].hoursToGmt);
    EXPECT_FALSE(day.rows[3].hoursToGmt);
    EXPECT_EQ(day.rows[3].participants, "LT");
}

}  // namespace
