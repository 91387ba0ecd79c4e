// Field notebooks in, MagIC tables out: the notebook read as it comes, the
// toolkit's conventions, each sun azimuth the window's answer, the
// declination choices, and tables that pass the data model.

#include "../series/SeriesTestSupport.h"
#include "DisturbedCompassNotebook.h"
#include "NotebookExamples.h"
#include "NotebookRunFixture.h"

#include "check/CircularStats.h"
#include "convert/AnswerText.h"
#include "convert/ConvertErrors.h"
#include "convert/Reading.h"
#include "magic/Conventions.h"
#include "magic/MagicTables.h"
#include "magic/Notebook.h"
#include "magic/NotebookReduction.h"
#include "magic/Vocabularies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace {

using testing_support::RunSeriesOn;
using testing_support::Slurp;

using testing_support::NotebookRun;
using testing_support::Number;

// The window's Y for the reading shadow_angle + 270, as the window shows it.
std::string WindowAnswer(convert::ReadingValues v, double shadowAngle) {
    v.shadowAngle = series::NormalizeDegrees(shadowAngle + 270.0);
    return convert::AnswerText(convert::SolveReading(v).yAngle, convert::FormatSettings{}).toStdString();
}

TEST(NotebookForms, DatesAndTimesAsFieldNotebooksHaveThem) {
    struct DateRow { const char* text; int year, month, day; };
    constexpr DateRow kDates[] = {
        {"1/15/04", 2004, 1, 15},  {"09/18/99", 1999, 9, 18}, {"7/14/06", 2006, 7, 14},
        {"1/1/50", 2050, 1, 1},    {"1/1/51", 1951, 1, 1},    {"1/15/2004", 2004, 1, 15},  // not 3904
        {"2004-01-15", 2004, 1, 15}, {"2/29/2000", 2000, 2, 29},
    };
    for (const DateRow& r : kDates) {
        SCOPED_TRACE(r.text);
        const series::CalendarDate d = magic::ParseNotebookDate(r.text);
        EXPECT_EQ(d.year, r.year);
        EXPECT_EQ(d.month, r.month);
        EXPECT_EQ(d.day, r.day);
    }
    for (const char* bad : {"2/30/21", "13/05/07", "2/29/01", "1/15/104", "1/15", "15.1.04", "1/x/04", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(magic::ParseNotebookDate(bad), convert::EConvertError);
    }
    struct TimeRow { const char* text; int hour, minute, second; };
    constexpr TimeRow kTimes[] = {
        {"16:58", 16, 58, 0}, {"9:54", 9, 54, 0}, {"09:54:30", 9, 54, 30}, {"1420", 14, 20, 0}, {"958", 9, 58, 0},
    };
    for (const TimeRow& r : kTimes) {
        SCOPED_TRACE(r.text);
        const convert::ClockTime c = magic::ParseNotebookTime(r.text);
        EXPECT_EQ(c.hour, r.hour);
        EXPECT_EQ(c.minute, r.minute);
        EXPECT_EQ(c.second, r.second);
    }
    for (const char* bad : {"24:00", "9:5", "9:60", "2:30 PM", "16.58", "12", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(magic::ParseNotebookTime(bad), convert::EConvertError);
    }
}

TEST(NotebookConventions, LabAzimuthAndDipOfEachConvention) {
    struct Row { int convention; double azimuth, dip; };
    // From a device's azimuth 30 and dip 20.
    constexpr Row kRows[] = {
        {1, 30, -20}, {2, 300, -20}, {3, 30, 70}, {4, 30, 20}, {5, 30, -70}, {6, 300, 70}, {8, 210, 70},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.convention);
        EXPECT_TRUE(magic::IsOrientationConvention(r.convention));
        EXPECT_DOUBLE_EQ(magic::LabAzimuth(r.convention, 30), r.azimuth);
        EXPECT_DOUBLE_EQ(magic::LabDip(r.convention, 20), r.dip);
    }
    EXPECT_DOUBLE_EQ(magic::LabAzimuth(8, 350), 170);
    EXPECT_DOUBLE_EQ(magic::LabAzimuth(2, 359.5), 269.5);
    EXPECT_FALSE(magic::IsOrientationConvention(7));
    EXPECT_FALSE(magic::IsOrientationConvention(0));
}

TEST(NotebookConventions, SitesFromSampleNames) {
    struct Row { const char* naming; const char* sample; const char* site; };  // site empty: none
    constexpr Row kRows[] = {
        {"1", "mc123a", "mc123"}, {"2", "AB-12a", "AB"}, {"3", "AB.12a", "AB"},  {"4-2", "mc123a1", "mc123"},
        {"5", "mc123a", "mc123a"}, {"7-3", "mc123a", "mc1"}, {"1", "a", ""},       {"2", "AB12a", ""},
        {"3", ".12", ""},          {"4-3", "abc", ""},       {"7-3", "ab", ""},     {"7-3", "abc", "abc"},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(std::string(r.naming) + " " + r.sample);
        const auto naming = magic::ParseSampleNaming(r.naming);
        ASSERT_TRUE(naming);
        std::string problem;
        const auto site = magic::SiteOf(*naming, r.sample, problem);
        EXPECT_EQ(site.value_or(""), r.site);
        EXPECT_EQ(problem.empty(), site.has_value());
    }
    for (const char* bad : {"6", "4", "7", "4-0", "1-2", "8", "x", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(magic::ParseSampleNaming(bad));
    }
}

TEST(NotebookVocabularies, WordsAsTheDataModelSpellsThem) {
    EXPECT_EQ(magic::VocabularyWord(magic::Vocabulary::Class, "igneous"), "Igneous");
    EXPECT_EQ(magic::VocabularyWord(magic::Vocabulary::Type, "lava flow"), "Lava Flow");
    EXPECT_EQ(magic::VocabularyWord(magic::Vocabulary::Lithology, "BASALT"), "Basalt");
    EXPECT_EQ(magic::VocabularyWord(magic::Vocabulary::Lithology, "Quartz diorite"), "Quartz diorite");
    EXPECT_EQ(magic::VocabularyWord(magic::Vocabulary::MethodCode, "so-gt5"), "SO-GT5");
    EXPECT_EQ(magic::VocabularyWord(magic::Vocabulary::MethodCode, "SO-SUN"), "SO-SUN");
    EXPECT_FALSE(magic::VocabularyWord(magic::Vocabulary::Class, "bed"));
    EXPECT_FALSE(magic::VocabularyWord(magic::Vocabulary::MethodCode, "SO-XYZ"));
}

TEST(NotebookReading, ReadsTheNotebookAsItComes) {
    // The same samples with LF, CRLF and CR line ends read alike.
    std::string lf = notebook_examples::kNorthShore;
    std::replace(lf.begin(), lf.end(), '\r', '\n');
    const magic::Notebook a = magic::ReadNotebook(notebook_examples::kNorthShore, "ns");
    const magic::Notebook b = magic::ReadNotebook(lf, "ns");
    ASSERT_EQ(a.rows.size(), 7u);
    ASSERT_EQ(b.rows.size(), 7u);
    EXPECT_EQ(a.location, "North Shore");
    EXPECT_EQ(a.rows[5].sample, "ns034f");  // the cell's trailing blank trimmed
    EXPECT_EQ(a.rows[6].methodCodes, std::vector<std::string>{"SO-GT5"});  // the older column name
    EXPECT_EQ(a.rows[6].line, 9);
    EXPECT_EQ(b.rows[6].line, 9);
    EXPECT_EQ(*a.rows[0].longitude, -91.66029);
    EXPECT_EQ(a.rows[0].clock->hour, 14);

    // Blank place, date and bedding cells take the row before's; the
    // readings do not.
    const magic::Notebook m = magic::ReadNotebook(
        "tab\tX\nsample_name\tdate\tlat\tlong\tbedding_dip\tbedding_dip_direction\tmag_azimuth\tshadow_angle\thhmm\n"
        "a1\t1/2/03\t10\t20\t5\t90\t100\t30\t10:00\n"
        "a2\t\t\t\t\t\t\t\t\n",
        "x");
    ASSERT_EQ(m.rows.size(), 2u);
    EXPECT_EQ(m.rows[1].date->day, 2);
    EXPECT_EQ(*m.rows[1].latitude, 10);
    EXPECT_EQ(*m.rows[1].bedDipDirection, 90);
    EXPECT_FALSE(m.rows[1].magAzimuth);
    EXPECT_FALSE(m.rows[1].shadowAngle);
    EXPECT_FALSE(m.rows[1].clock);
    EXPECT_TRUE(m.rows[1].problems.empty());

    // A first row without its place or date names what is missing.
    const magic::Notebook first = magic::ReadNotebook("tab\tX\nsample_name\tdate\tlat\tlong\na1\t1/2/03\t\t20\n", "x");
    ASSERT_EQ(first.rows.size(), 1u);
    ASSERT_EQ(first.rows[0].problems.size(), 1u);
    EXPECT_EQ(first.rows[0].problems[0], "no lat on this row, and none to take from the rows before");

    // An offset column of a day or more from GMT holds no clock's offset.
    const magic::Notebook far = magic::ReadNotebook(
        "tab\tX\nsample_name\tdate\tlat\tlong\thours_to_gmt\na1\t1/2/03\t10\t20\t24\na2\t\t\t\t1e300\n", "x");
    ASSERT_EQ(far.rows.size(), 2u);
    EXPECT_EQ(*far.rows[0].hoursToGmt, 24);
    EXPECT_FALSE(far.rows[1].hoursToGmt);
    EXPECT_EQ(far.rows[1].problems, std::vector<std::string>{"bad hours_to_gmt \"1e300\""});

    EXPECT_THROW(magic::ReadNotebook("sample_name\tdate\n", "x"), series::UsageError);
    EXPECT_THROW(magic::ReadNotebook("tab\tX\nname\tdate\n", "x"), series::UsageError);
    EXPECT_TRUE(magic::LooksLikeNotebook("tab\tMcMurdo\r\n"));
    EXPECT_TRUE(magic::LooksLikeNotebook("tab \tsamples\n"));
    EXPECT_FALSE(magic::LooksLikeNotebook("table,longitude\n"));
}

// Every sun azimuth of the three examples is the window's answer for the
// same reading, and within rounding of an independent ephemeris.
TEST_F(NotebookRun, ExampleSunAzimuthsAreTheWindowsAnswers) {
    struct Example {
        const std::string* notebook;
        const char* utcOffset;
        std::span<const notebook_examples::SunAzimuth> sun;
    };
    const Example kExamples[] = {
        {&notebook_examples::kMcMurdo, "+13", notebook_examples::kMcMurdoSun},
        {&notebook_examples::kSnakeRiver, "-6", notebook_examples::kSnakeRiverSun},
        {&notebook_examples::kNorthShore, "-5", notebook_examples::kNorthShoreSun},
    };
    for (const Example& e : kExamples) {
        SCOPED_TRACE(e.notebook->substr(0, 20));
        series::RunOptions options = Offset(e.utcOffset);
        options.location = "Example";
        std::filesystem::remove_all(Path("magic"));  // each example its own tables, none kept from the one before
        const auto result = Run(*e.notebook, options);
        ASSERT_EQ(result.status, 0) << result.err;
        const magic::Notebook notebook = magic::ReadNotebook(*e.notebook, "x");
        for (const notebook_examples::SunAzimuth& s : e.sun) {
            SCOPED_TRACE(s.sample);
            const auto row = std::find_if(notebook.rows.begin(), notebook.rows.end(),
                                          [&](const magic::NotebookRow& r) { return r.sample == s.sample; });
            ASSERT_NE(row, notebook.rows.end());
            convert::ReadingValues v;
            v.longitude = series::NormalizeDegrees(*row->longitude);
            v.latitude = *row->latitude;
            v.year = row->date->year;
            v.month = row->date->month;
            v.day = row->date->day;
            v.clock = *row->clock;
            v.hoursToGmt = -std::stod(e.utcOffset);
            const std::string azimuth = RowValue(s.sample, "SO-SUN", "azimuth");
            EXPECT_EQ(azimuth, WindowAnswer(v, *row->shadowAngle));
            EXPECT_NEAR(Number(azimuth), s.independent, 0.051);
        }
    }
    // The North Shore's trailing blank makes no site of its own.
    EXPECT_EQ(sites_.records.size(), 1u);
    EXPECT_EQ(RowValue("ns034g", "SO-MAG", "method_codes"), "SO-GT5:SO-MAG");
    EXPECT_EQ(RowValue("ns034a", "SO-MAG", "lon"), "268.33971");  // -91.66029 east of Greenwich
}

// The Sun on the pole side of the east-west line, as on a summer morning:
// the field arrow lies at the Sun's azimuth + 180 + shadow_angle, and no
// azimuth is mirrored. A clock of Central European Summer Time, by zone.
TEST_F(NotebookRun, SummerMorningSunOnThePoleSide) {
    const std::string notebook =
        "tab\tAlps\nsample_name\tdate\tlat\tlong\tshadow_angle\thhmm\n"
        "al1a\t6/21/21\t45\t10\t40\t07:30\n"
        "al1b\t6/21/21\t45\t10\t40\t06:30\n"
        "al1c\t6/21/21\t45\t10\t40\t13:30\n";
    series::RunOptions options;
    options.quantities.timeZone = "Europe/Berlin";
    ASSERT_EQ(Run(notebook, options).status, 0) << output_.err;
    for (const auto& [sample, hour] : {std::pair{"al1a", 7}, std::pair{"al1b", 6}, std::pair{"al1c", 13}}) {
        SCOPED_TRACE(sample);
        convert::ReadingValues v = testing_support::Place(10, 45, 2021, 6, 21, -2);
        v.clock = {hour, 30, 0};
        const double sunAzimuth = convert::SolveReading(v).azimuth;
        if (hour < 8) {
            EXPECT_LT(sunAzimuth, 90.0);  // north of east: the case that is mirrored elsewhere
        }
        const std::string azimuth = RowValue(sample, "SO-SUN", "azimuth");
        EXPECT_EQ(azimuth, WindowAnswer(v, 40));
        EXPECT_NEAR(series::AngleDifference(Number(azimuth), sunAzimuth + 180.0 + 40.0), 0.0, 0.051);
        EXPECT_EQ(RowValue(sample, "SO-SUN", "timestamp"),
                  "2021-06-21T" + std::string(hour < 10 ? "0" : "") + std::to_string(hour) + ":30:00+02:00");
    }
}

// India's half-hour zone is not cut to a whole hour; a four-digit year is
// read as written.
TEST_F(NotebookRun, HalfHourZonesAndFourDigitYears) {
    const std::string notebook =
        "tab\tDeccan\nsample_name\tdate\tlat\tlong\tmag_azimuth\tfield_dip\tshadow_angle\thhmm\n"
        "dt1a\t1/15/2004\t18.5\t73.8\t100\t30\t120\t10:15\n";
    ASSERT_EQ(Run(notebook, Offset("+5:30")).status, 0) << output_.err;
    convert::ReadingValues v = testing_support::Place(73.8, 18.5, 2004, 1, 15, -5.5);
    v.clock = {10, 15, 0};
    EXPECT_EQ(RowValue("dt1a", "SO-SUN", "azimuth"), WindowAnswer(v, 120));
    v.hoursToGmt = -5;  // the half hour cut off: another answer
    EXPECT_NE(RowValue("dt1a", "SO-SUN", "azimuth"), WindowAnswer(v, 120));
    EXPECT_EQ(RowValue("dt1a", "SO-SUN", "timestamp"), "2004-01-15T10:15:00+05:30");
    EXPECT_EQ(RowValue("dt1a", "SO-MAG", "dip"), "-30.0");
}

// Every table has the columns the data model requires, words as its
// vocabularies spell them, numbers in range, and its links whole.
TEST_F(NotebookRun, TablesPassTheDataModel) {
    series::RunOptions options = Offset("-5");
    ASSERT_EQ(Run(notebook_examples::kNorthShore, options).status, 0) << output_.err;
    const std::pair<const magic::ParsedTable*, std::vector<std::string>> kRequired[] = {
        {&samples_, {"sample", "site", "method_codes", "citations", "geologic_classes", "geologic_types",
                     "lithologies", "lat", "lon"}},
        {&sites_, {"site", "location", "method_codes", "citations", "geologic_classes", "geologic_types",
                   "lithologies", "lat", "lon", "age", "age_low", "age_high", "age_unit"}},
        {&locations_, {"location", "location_type", "geologic_classes", "lithologies", "lat_s", "lat_n", "lon_w",
                       "lon_e", "age", "age_low", "age_high"}},
    };
    for (const auto& [table, required] : kRequired) {
        for (const std::string& column : required) {
            SCOPED_TRACE(table->name + "." + column);
            EXPECT_NE(std::find(table->columns.begin(), table->columns.end(), column), table->columns.end());
        }
    }
    EXPECT_EQ(samples_.name, "samples");
    EXPECT_EQ(sites_.name, "sites");
    EXPECT_EQ(locations_.name, "locations");
    EXPECT_TRUE(Slurp(Path("magic/samples.txt")).starts_with("tab \tsamples\n"));

    std::set<std::string> siteNames, locationNames;
    for (std::size_t i = 0; i < sites_.records.size(); ++i) {
        siteNames.insert(sites_.Value(i, "site"));
    }
    for (std::size_t i = 0; i < locations_.records.size(); ++i) {
        locationNames.insert(locations_.Value(i, "location"));
    }
    for (std::size_t i = 0; i < sites_.records.size(); ++i) {
        EXPECT_TRUE(locationNames.contains(sites_.Value(i, "location")));
    }
    for (std::size_t i = 0; i < samples_.records.size(); ++i) {
        SCOPED_TRACE(samples_.Value(i, "sample") + " " + samples_.Value(i, "method_codes"));
        EXPECT_EQ(samples_.records[i].size(), samples_.columns.size());
        EXPECT_TRUE(siteNames.contains(samples_.Value(i, "site")));
        EXPECT_EQ(samples_.Value(i, "geologic_classes"), "Igneous:Extrusive");
        EXPECT_EQ(samples_.Value(i, "geologic_types"), "Lava Flow");
        EXPECT_EQ(samples_.Value(i, "lithologies"), "Basalt");
        EXPECT_EQ(samples_.Value(i, "citations"), "This study");
        for (const char* column : {"azimuth", "bed_dip_direction", "lon"}) {
            const double value = Number(samples_.Value(i, column));
            EXPECT_GE(value, 0.0) << column;
            EXPECT_LE(value, 360.0) << column;
        }
        const std::string azimuth = samples_.Value(i, "azimuth");
        EXPECT_EQ(azimuth.size() - azimuth.find('.'), 2u);  // one decimal
        const std::string lat = samples_.Value(i, "lat");
        EXPECT_EQ(lat.size() - lat.find('.'), 6u);  // five decimals
        std::string codes = samples_.Value(i, "method_codes");
        for (std::size_t start = 0; start <= codes.size();) {
            const std::size_t colon = std::min(codes.find(':', start), codes.size());
            const std::string code = codes.substr(start, colon - start);
            EXPECT_EQ(magic::VocabularyWord(magic::Vocabulary::MethodCode, code), code);
            start = colon + 1;
        }
    }
    EXPECT_EQ(locations_.Value(0, "location"), "North Shore");
    EXPECT_EQ(locations_.Value(0, "lon_w"), "268.33971");
    EXPECT_EQ(locations_.Value(0, "lat_s"), "47.01668");
}

// The rows of a sample as the toolkit's readers expect them, and the
// declination each choice gives.
TEST_F(NotebookRun, DeclinationChoices) {
    // A site of four samples whose compass reads 10 degrees less than the
    // Sun, and a bedding read on the compass.
    std::string notebook =
        "tab\tRidge\nsample_name\tdate\tlat\tlong\tmag_azimuth\tfield_dip\tshadow_angle\thhmm\tbedding_dip\t"
        "bedding_dip_direction\tmag_az_bs\tGPS_Az\n";
    std::vector<double> sun;
    for (int i = 0; i < 4; ++i) {
        convert::ReadingValues v = testing_support::Place(237.8, 37.45, 2001, 6, 21, 7);
        v.clock = {9, 10 * i, 0};
        const double shadow = 20.0 * i + 3.0;
        v.shadowAngle = series::NormalizeDegrees(shadow + 270.0);
        sun.push_back(series::NormalizeDegrees(convert::SolveReading(v).yAngle));
        const double magnetic = std::round(series::NormalizeDegrees(sun.back() - 10.0) * 10.0) / 10.0;
        char line[200];
        std::snprintf(line, sizeof line, "rg1%c\t6/21/01\t37.45\t-122.2\t%.1f\t40\t%.1f\t09:%02d\t%s\t%s\t%s\t%s\n",
                      'a' + i, magnetic, shadow, 10 * i, i == 0 ? "15" : "", i == 0 ? "80" : "",
                      i == 0 ? "200" : "", i == 0 ? "55.5" : "");
        notebook += line;
    }
    series::RunOptions options = Offset("-7");

    // The model: magnetic, corrected, back-sight, sun and GPS rows.
    ASSERT_EQ(Run(notebook, options).status, 0) << output_.err;
    const double model = Number(RowValue("rg1a", "SO-CMD-NORTH", "azimuth_dec_correction"));
    EXPECT_NEAR(model, 14.0, 1.5);  // California in 2001, about 15 degrees east
    // The correction is added unrounded: within a tenth of the rounded one.
    const auto near = [](const std::string& text, double want) {
        return std::fabs(series::AngleDifference(std::stod(text), want)) <= 0.1;
    };
    EXPECT_TRUE(near(RowValue("rg1a", "SO-CMD-NORTH", "azimuth"), Number(RowValue("rg1a", "SO-MAG", "azimuth")) + model));
    EXPECT_NE(RowValue("rg1a", "SO-CMD-NORTH", "description").find("IGRF-14"), std::string::npos);
    EXPECT_TRUE(near(RowValue("rg1a", "SO-SIGHT-BACK:SO-CMD-NORTH", "azimuth"), 200.0 + model));
    EXPECT_EQ(RowValue("rg1a", "SO-GPS-DIFF", "azimuth"), "55.5");
    EXPECT_TRUE(near(RowValue("rg1a", "SO-SUN", "bed_dip_direction"), 80.0 + model));
    EXPECT_EQ(RowValue("rg1b", "SO-SUN", "bed_dip_direction"), RowValue("rg1a", "SO-SUN", "bed_dip_direction"));  // inherited
    EXPECT_NE(RowValue("rg1a", "SO-SUN", "description").find("sun - magnetic 10.0"), std::string::npos);

    // One value for every sample.
    options.declination = "12.5";
    ASSERT_EQ(Run(notebook, options).status, 0) << output_.err;
    EXPECT_EQ(RowValue("rg1b", "SO-CMD-NORTH", "azimuth_dec_correction"), "12.5");
    EXPECT_NE(RowValue("rg1b", "SO-CMD-NORTH", "description").find("supplied by user"), std::string::npos);

    // Already corrected: no corrected row, the bedding as typed.
    options.declination = "none";
    ASSERT_EQ(Run(notebook, options).status, 0) << output_.err;
    EXPECT_EQ(RowValue("rg1a", "SO-CMD-NORTH", "azimuth"), "(no SO-CMD-NORTH row)");
    EXPECT_EQ(RowValue("rg1a", "SO-SIGHT-BACK", "azimuth"), "200.0");
    EXPECT_EQ(RowValue("rg1a", "SO-MAG", "bed_dip_direction"), "80.0");

    // The site's own: four samples that agree give 10 degrees.
    options.declination = "site";
    ASSERT_EQ(Run(notebook, options).status, 0) << output_.err;
    EXPECT_NEAR(Number(RowValue("rg1c", "SO-CMD-NORTH", "azimuth_dec_correction")), 10.0, 0.06);
    EXPECT_NE(RowValue("rg1c", "SO-CMD-NORTH", "description").find("site's sun and magnetic compasses (4 samples"),
              std::string::npos);
    EXPECT_EQ(RowValue("rg1c", "SO-CMD-NORTH", "azimuth"), RowValue("rg1c", "SO-SUN", "azimuth"));

    // Two samples flagged bad leave two: the model, and why.
    std::string flagged = notebook;
    flagged.replace(flagged.find("shadow_angle"), 0, "sample_orientation_flag\t");
    std::size_t at = flagged.find("rg1a");
    for (const char* flag : {"b\t", "b\t", "g\t", "\t"}) {
        at = flagged.find('\t', flagged.find("\t40\t", at) + 1);
        flagged.insert(at + 1, flag);
        at = flagged.find('\n', at);
    }
    ASSERT_EQ(Run(flagged, options).status, 0) << output_.err;
    EXPECT_NE(RowValue("rg1c", "SO-CMD-NORTH", "description")
                  .find("IGRF-14 at the sample's place and time: the site has 2 samples with sun and magnetic "
                        "azimuths, 3 needed"),
              std::string::npos)
        << RowValue("rg1c", "SO-CMD-NORTH", "description");
    EXPECT_EQ(RowValue("rg1a", "SO-MAG", "orientation_quality"), "b");
}

// A sample whose compass stands out from its site's is named, and with
// --declination site the others' mean is used.
TEST_F(NotebookRun, NamesTheSampleWhoseCompassIsDisturbed) {
    const std::string notebook = notebook_examples::DisturbedCompassNotebook();
    series::RunOptions options = Offset("-7");
    options.declination = "site";
    options.summary = Path("sites.csv");
    options.plot = Path("sites.svg");
    const auto result = Run(notebook, options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(RowValue("rg2e", "SO-SUN", "description").find("compass disturbed: 6."), std::string::npos)
        << RowValue("rg2e", "SO-SUN", "description");
    EXPECT_NE(RowValue("rg2e", "SO-MAG", "description").find("(no corrected row)"), std::string::npos);
    EXPECT_EQ(RowValue("rg2e", "SO-CMD-NORTH", "azimuth"), "(no SO-CMD-NORTH row)");  // it would be 6 degrees off
    EXPECT_EQ(RowValue("rg2d", "SO-SUN", "description").find("compass disturbed"), std::string::npos);
    EXPECT_NE(RowValue("rg2d", "SO-CMD-NORTH", "azimuth"), "(no SO-CMD-NORTH row)");
    EXPECT_NE(result.err.find(":7: compass disturbed: 6."), std::string::npos) << result.err;
    EXPECT_NEAR(Number(RowValue("rg2a", "SO-CMD-NORTH", "azimuth_dec_correction")), 14.0, 0.15);
    // The site's summary: its mean declination, the model and the anomaly.
    const auto summary = testing_support::Records(Slurp(Path("sites.csv")));
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0][5], "mean_declination");
    EXPECT_EQ(summary[1][0], "rg2");
    EXPECT_EQ(summary[1][4], "5");
    EXPECT_NEAR(Number(summary[1][5]), 14.0, 0.15);
    // The picture draws the site's declinations, the disturbed one apart.
    const std::string picture = Slurp(Path("sites.svg"));
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    EXPECT_NE(picture.find("disturbed"), std::string::npos);
}

// A bad cell is said with its line; the sample is written with what is
// good, and the run ends with 1.
TEST_F(NotebookRun, BadRowsKeepWhatIsGood) {
    const std::string notebook =
        "tab\tRidge\nsample_name\tdate\tlat\tlong\tmag_azimuth\tfield_dip\tshadow_angle\thhmm\n"
        "rg3a\t2/30/21\t37.45\t237.8\t100\t30\t40\t10:00\n"
        "rg3b\t6/21/21\t37.45\t237.8\t1x0\t30\t40\t10:00\n"
        "rg3c\t6/21/21\t37.45\t237.8\t100\t30\t40\t\n"
        "rg3d\t6/21/21\t37.45\t237.8\t100\t30\t40\t23:00\n"
        "rg3e\t6/21/21\t37.45\t237.8\t\t\t\t\n";
    const auto result = Run(notebook, Offset("-7"));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("<stdin>:3: bad date \"2/30/21\""), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("<stdin>:4: bad mag_azimuth \"1x0\""), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("<stdin>:5: a shadow_angle without hhmm: no sun row"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("<stdin>:6: the Sun is "), std::string::npos) << result.err;
    EXPECT_EQ(RowValue("rg3a", "SO-MAG", "azimuth"), "100.0");
    EXPECT_EQ(RowValue("rg3a", "SO-SUN", "azimuth"), "(no SO-SUN row)");
    EXPECT_EQ(RowValue("rg3b", "SO-MAG", "azimuth"), "(no SO-MAG row)");
    EXPECT_NE(RowValue("rg3b", "SO-SUN", "azimuth"), "(no SO-SUN row)");
    EXPECT_EQ(RowValue("rg3e", "SO-NO", "method_codes"), "SO-NO");
}

// What stops a run before anything is written: no offset for the sun
// readings, no location, not a notebook, a notebook without --magic.
TEST_F(NotebookRun, RefusesWhatItCannotReadBeforeWritingAnything) {
    const std::string sun =
        "tab\tRidge\nsample_name\tdate\tlat\tlong\tshadow_angle\thhmm\nrg4a\t6/21/21\t37.45\t237.8\t40\t10:00\n";
    auto result = Run(sun, {});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("give --hours-to-gmt, --utc-offset or --time-zone"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Path("magic")));

    // Without sun readings no offset is needed.
    const std::string compassOnly = "tab\tRidge\nsample_name\tdate\tlat\tlong\tmag_azimuth\nrg4a\t6/21/21\t37.45\t237.8\t40\n";
    result = Run(compassOnly, {});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(RowValue("rg4a", "SO-MAG", "timestamp"), "2021-06-21");

    result = Run("tab\tdemag_orient\nsample_name\tdate\tlat\tlong\na1\t6/21/21\t1\t2\n", {});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("give --location NAME"), std::string::npos) << result.err;

    std::filesystem::remove_all(Path("magic"));
    result = Run("longitude,latitude\n1,2\n", {});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("is neither"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Path("magic")));

    result = Run("tab\tRidge\nsite\tdate\n", {});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("no sample_name column"), std::string::npos) << result.err;

    series::RunOptions options = Offset("-7");
    options.sampleNaming = "6";
    EXPECT_EQ(Run(sun, options).status, 2);
    options = Offset("-7");
    options.output = Path("o.csv");
    EXPECT_EQ(Run(sun, options).status, 2);

    // A notebook read as a CSV file: the hint to use --magic.
    const auto plain = RunSeriesOn(sun, {});
    EXPECT_EQ(plain.status, 2);
    EXPECT_NE(plain.err.find("is a field notebook: give --magic DIR"), std::string::npos) << plain.err;
}

// The sun and GPS azimuths go through the convention as the magnetic one
// does, so all of a sample's rows point the same lab arrow.
TEST_F(NotebookRun, ConventionsTurnEveryAzimuthAlike) {
    const std::string notebook =
        "tab\tRidge\nsample_name\tdate\tlat\tlong\tmag_azimuth\tfield_dip\tshadow_angle\thhmm\tGPS_Az\n"
        "rg5a\t6/21/01\t37.45\t237.8\t100\t30\t40\t10:00\t120\n";
    series::RunOptions options = Offset("-7");
    ASSERT_EQ(Run(notebook, options).status, 0) << output_.err;
    const double sun1 = Number(RowValue("rg5a", "SO-SUN", "azimuth"));
    options.orientationConvention = "2";
    ASSERT_EQ(Run(notebook, options).status, 0) << output_.err;
    EXPECT_EQ(RowValue("rg5a", "SO-MAG", "azimuth"), "10.0");
    EXPECT_EQ(RowValue("rg5a", "SO-GPS-DIFF", "azimuth"), "30.0");
    EXPECT_NEAR(series::AngleDifference(Number(RowValue("rg5a", "SO-SUN", "azimuth")), sun1 - 90.0), 0.0, 0.051);
    EXPECT_EQ(RowValue("rg5a", "SO-SUN", "dip"), "-30.0");
    options.orientationConvention = "8";
    ASSERT_EQ(Run(notebook, options).status, 0) << output_.err;
    EXPECT_EQ(RowValue("rg5a", "SO-MAG", "azimuth"), "280.0");
    EXPECT_EQ(RowValue("rg5a", "SO-MAG", "dip"), "60.0");
}

}  // namespace
