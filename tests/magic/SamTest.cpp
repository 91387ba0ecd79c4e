// Localities for the magnetometer's software: lab site sheets read as the
// lab tool's template has them, each sample's core plate from the same
// orientation as its MagIC rows, measurements kept byte for byte, names
// and values that do not fit refused before anything is written, and the
// sites whose compasses disagree with the model named with a likely cause.

#include "../series/SeriesTestSupport.h"

#include "check/SiteDisagreement.h"
#include "convert/Reading.h"
#include "magic/MagicTables.h"
#include "magic/NotebookReduction.h"
#include "magic/SamLocality.h"
#include "magic/SiteSheet.h"
#include "series/RunErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using testing_support::RunSeriesOn;
using testing_support::Slurp;

constexpr double kRad = 0.017453292519943295;

// The Sun's azimuth (degrees from north through east) by the NOAA solar
// calculator's series, written here apart from the program's own routines:
// utcHours of the civil date, longitude east, latitude north.
double IndependentAzimuth(int year, int month, int day, double utcHours, double latitude, double longitude) {
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    const double jdn = day + (153 * m + 2) / 5 + 365.0 * y + y / 4 - y / 100 + y / 400 - 32045;
    const double jd = jdn - 0.5 + utcHours / 24.0;
    const double t = (jd - 2451545.0) / 36525.0;
    const double l0 = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double m0 = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double c = std::sin(m0 * kRad) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                     std::sin(2 * m0 * kRad) * (0.019993 - 0.000101 * t) + std::sin(3 * m0 * kRad) * 0.000289;
    const double omega = 125.04 - 1934.136 * t;
    const double lambda = l0 + c - 0.00569 - 0.00478 * std::sin(omega * kRad);
    const double eps0 = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double eps = eps0 + 0.00256 * std::cos(omega * kRad);
    const double decl = std::asin(std::sin(eps * kRad) * std::sin(lambda * kRad)) / kRad;
    const double v = std::pow(std::tan(eps / 2 * kRad), 2);
    const double eqTime = 4 / kRad *
                          (v * std::sin(2 * l0 * kRad) - 2 * e * std::sin(m0 * kRad) +
                           4 * e * v * std::sin(m0 * kRad) * std::cos(2 * l0 * kRad) -
                           0.5 * v * v * std::sin(4 * l0 * kRad) - 1.25 * e * e * std::sin(2 * m0 * kRad));
    const double trueSolarMinutes = utcHours * 60 + eqTime + 4 * longitude;
    double hourAngle = trueSolarMinutes / 4 - 180;
    hourAngle += hourAngle < -180 ? 360 : 0;
    const double zenith = std::acos(std::sin(latitude * kRad) * std::sin(decl * kRad) +
                                    std::cos(latitude * kRad) * std::cos(decl * kRad) * std::cos(hourAngle * kRad));
    const double fromSouth = std::acos(std::clamp(
        (std::sin(latitude * kRad) * std::cos(zenith) - std::sin(decl * kRad)) / (std::cos(latitude * kRad) * std::sin(zenith)),
        -1.0, 1.0)) / kRad;
    return hourAngle > 0 ? std::fmod(fromSouth + 180, 360) : std::fmod(540 - fromSouth, 360);
}

// A site sheet as the lab tool's template saves it: rows of the site, then
// the sample columns (with its calculated columns, which are outputs).
std::string Sheet(const std::string& site, double latitude, double longitude, const std::string& rows) {
    return ",site_info,,,,\nsite_id," + site + ",,,\nsite_name,Teel basalt; flow 2,,,\nsite_lat," +
           std::to_string(latitude) + ",(ºN),,\nsite_long," + std::to_string(longitude) +
           ",(ºE),,\nsite_elevation,,(meters),,\n"
           "sample_name,comment,strat_level,magnetic_core_strike,core_dip,bedding_strike,bedding_dip,"
           "correct_bedding_using_local_dec,shadow_angle,GMT_offset,year,month,days,hours,minutes,mass,runs,"
           "sun_core_strike,calculated_IGRF,IGRF_local_dec,calculated_mag_dec,core_strike,corrected_bedding_strike\n" +
           rows;
}

TEST(SiteSheet, ReadAsTheLabToolsTemplateHasIt) {
    const std::string text = Sheet("GW3-", -31.974709, 18.740605,
                                   "1,top of flow,0,173,37,,,no,374,2,2025,5,31,15,52,1,,999,9,9,9,9,9\n"
                                   "2,,0.12,120,19,40,12,,321,5.5,2025,5,31,15,57,,NRM    1.0;TT 100 2.0;,,,,,,\n"
                                   "3,,x,120,19,40,,maybe,,2,2025,2,30,25,0,0,,,,,,,\n"
                                   "4,,0,120,19,,,,,1e300,4.7e67,1e30,-1e300,1e99,1e20,1,,,,,,,\n");  // past any int
    ASSERT_TRUE(magic::LooksLikeSiteSheet(text));
    const magic::Notebook n = magic::ReadSiteSheet(text, "GW3-.csv");
    ASSERT_EQ(n.rows.size(), 4u);
    const magic::NotebookRow& one = n.rows[0];
    EXPECT_EQ(one.line, 8);
    EXPECT_EQ(one.sample, "GW3-1");  // site_id + sample_name, as the tool names its files
    EXPECT_EQ(one.siteName, "GW3-");
    EXPECT_EQ(one.siteDescription, "Teel basalt; flow 2");
    EXPECT_DOUBLE_EQ(*one.latitude, -31.974709);
    EXPECT_DOUBLE_EQ(*one.magAzimuth, 83.0);    // the core strike less 90
    EXPECT_DOUBLE_EQ(*one.shadowAngle, 284.0);  // 374 - 90, of the notebook's dial
    EXPECT_DOUBLE_EQ(*one.hoursToGmt, -2.0);    // GMT = clock - GMT_offset
    EXPECT_DOUBLE_EQ(*one.bedDipDirection, 180.0);  // blank bedding: strike 90, dip 0
    EXPECT_TRUE(one.bedDirectionTrue);
    EXPECT_EQ(one.remark, "top of flow");
    EXPECT_TRUE(one.problems.empty());
    const magic::NotebookRow& two = n.rows[1];
    EXPECT_DOUBLE_EQ(*two.hoursToGmt, -5.5);  // a half-hour zone read exactly
    EXPECT_DOUBLE_EQ(*two.bedDipDirection, 130.0);
    EXPECT_FALSE(two.bedDirectionTrue);  // corrected by default
    EXPECT_FALSE(two.volume);
    EXPECT_EQ(two.runs, (std::vector<std::string>{"NRM    1.0", "TT 100 2.0"}));
    EXPECT_EQ(n.rows[2].problems.size(), 6u);  // strat_level, bedding, yes/no, date, time, mass
    EXPECT_EQ(n.rows[3].problems.size(), 3u);  // GMT_offset, date, time
    EXPECT_FALSE(n.rows[3].date);
    EXPECT_FALSE(n.rows[3].hoursToGmt);
    // A row of calculated columns alone names no sample, and is said.
    const magic::Notebook nameless =
        magic::ReadSiteSheet(Sheet("GW3-", -31.97, 18.74, ",,,,,,,,,,,,,,,,,147.7,,,,,\n"), "GW3-.csv");
    ASSERT_EQ(nameless.rows.size(), 1u);
    EXPECT_TRUE(nameless.rows[0].sample.empty());
    EXPECT_EQ(nameless.rows[0].problems, std::vector<std::string>{"a sample row without a sample_name"});

    EXPECT_FALSE(magic::LooksLikeSiteSheet("tab\tBodega Head\nsample_name\tmag_azimuth\n"));
    EXPECT_FALSE(magic::LooksLikeSiteSheet("date,time,shadow_angle\n"));
    EXPECT_THROW(magic::ReadSiteSheet(",site_info\nsite_id,A\nsample_name,core_dip\n1,2\n", "x.csv"),
                 series::UsageError);  // no place
}

// The lab tool's faults, for a Sun on the pole side of the east-west line:
// late afternoon at 20 S in December, the Sun south of west.
TEST(SiteSheet, TheLateAfternoonSunAt20SouthIsRight) {
    struct Case {
        int hours, minutes;
        double shadow;
    };
    for (const Case c : {Case{16, 30, 40.0}, Case{17, 45, 300.5}, Case{18, 10, 190.0}}) {
        const std::string row = "1,,0,,30,,,,"+ std::to_string(c.shadow) + ",8,2024,12,10," + std::to_string(c.hours) +
                                "," + std::to_string(c.minutes) + ",,,,,,,,\n";
        const magic::Notebook n = magic::ReadSiteSheet(Sheet("PIL", -20.0, 118.8, row), "PIL.csv");
        magic::TableBuilder builder;
        magic::OrientationSettings settings;
        settings.offsetSource = series::OffsetSource::HoursToGmt;
        builder.Add(n, "PIL.csv", settings);
        ASSERT_EQ(builder.Orientations().size(), 1u);
        const magic::SampleOrientation& o = builder.Orientations().front();
        ASSERT_TRUE(o.azimuth);
        const double sun = IndependentAzimuth(2024, 12, 10, c.hours + c.minutes / 60.0 - 8.0, -20.0, 118.8);
        SCOPED_TRACE(sun);
        EXPECT_GT(sun, 180.0);  // south of west
        EXPECT_LT(sun, 270.0);
        const double coreStrike = o.azimuth.value() + 90.0;
        EXPECT_NEAR(std::remainder(coreStrike - (sun + 180.0 + c.shadow), 360.0), 0.0, 0.05);
        EXPECT_EQ(o.orientedBy, "sun compass");
    }
}

magic::SamLocality Locality() {
    magic::SamLocality l;
    l.site = "SR01";
    l.comment = "Snake River, flow 1";
    l.latitude = 43.52;
    l.longitude = 243.81;
    magic::SamSample s;
    s.file = "SR01a";
    s.id = "a";
    s.comment = "sun compass";
    s.level = 12.25;
    s.coreStrike = 359.97;
    s.coreDip = -0.04;
    s.bedStrike = 45;
    s.bedDip = 12;
    s.volume = 10.8;
    s.runs = {"NRM    188.9 -06.6"};
    l.samples.push_back(s);
    return l;
}

TEST(SamFiles, FixedColumnsAndCrlfAsTheSoftwareReadsThem) {
    const magic::SamLocality l = Locality();
    EXPECT_EQ(magic::SamFileText(l), "Snake River, flow 1\r\n  43.5 243.8   0.0\r\nSR01a\r\n");
    EXPECT_EQ(magic::SampleFileText(l, l.samples[0], std::nullopt),
              "SR01a        sun compass\r\n"
              "   12.2   0.0   0.0  45.0  12.0  10.8\r\n"
              "NRM    188.9 -06.6\r\n");  // a new file starts with the sheet's runs
    const auto back = magic::ReadSampleHeader(magic::SampleFileText(l, l.samples[0], std::nullopt));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->localityId, "SR01");
    EXPECT_EQ(back->sampleId, "a");
    EXPECT_EQ(back->comment, "sun compass");
    EXPECT_DOUBLE_EQ(back->volume, 10.8);
}

// Lines 1 and 2 are replaced; every byte after them stays, whatever its line ends.
TEST(SamFiles, MeasurementsAreKeptByteForByte) {
    const magic::SamLocality l = Locality();
    const std::string header = magic::SampleFileText(l, l.samples[0], std::string());
    for (const std::string& measurements :
         {std::string("NRM    188.9 -06.6 3.94E-04 hargrave 2014-11-19 15:17:12 \nTT 100 182.8\n\n"),
          std::string("NRM    1\r\nAF 5   2\r\n"), std::string("NRM 1\rAF 2"), std::string("\xFF\x00z", 3),
          std::string()}) {
        for (const std::string old : {"OLD1 x   comment\r\n   1.0 2.0 3.0 4.0 5.0 6.0\r\n", "old\nold\n", "old\rold\r"}) {
            const std::string text = magic::SampleFileText(l, l.samples[0], old + measurements);
            EXPECT_EQ(text, header + measurements);
        }
    }
    // A file of fewer than two lines has no measurements to keep.
    EXPECT_EQ(magic::SampleFileText(l, l.samples[0], std::string("one line")), header);
}

// Line 2 is replaced only where it reads as an orientation line: a file
// whose orientation line is missing, or has no line end and the first
// measurement glued on, would lose that measurement.
TEST(SamFiles, OnlyAFileWhoseLine2IsAnOrientationLineIsRewritten) {
    struct Case {
        std::string text;
        bool understood;
    };
    const Case cases[] = {
        {"SR01a        x\r\n   12.2   0.0   0.0  45.0  12.0  10.8\r\nNRM 1\r\n", true},
        {"SR01a\r\n      0 287.1  20.0  90.0   0.0   1.0\r\n", true},   // the lab tool's
        {"SR01a\n   0.0 287.1 -20.0 190.0   0.0   1.0", true},        // a narrower level, no line end
        {"SR01a\r\n      0 287.1  20.0  90.0   0.0   1.0  \r\n", true},  // blanks after it
        {"", true},                                                       // nothing to lose
        {"SR01a        x\r\nNRM    188.9 -06.6 3.94E-04\r\n", false},    // no orientation line
        {"SR01a\r\n      0 287.1  20.0  90.0   0.0   1.0NRM    188.9 -06.6\r\n", false},  // glued
        {"SR01a\r\n0 287.1 20.0 90.0 0.0 1.0\r\n", false},              // the numbers, not the widths
        {"SR01a\r\n      0 287.1  20.0  90.0   0.0\r\n", false},         // a field short
        {"SR01a\r\n      0 287.1  20.0  90.0   0.0   1.0   1.0\r\n", false},  // a field more
        {"SR01a\r\n      0 287.1  2O.0  90.0   0.0   1.0\r\n", false},   // a letter O
        {"SR01a line 1 alone\r\n", false},
        {"old\nold\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_EQ(magic::SampleFileUnderstood(c.text, why), c.understood) << why;
        EXPECT_EQ(why.empty(), c.understood);
    }
    // What this program writes reads back as understood.
    const magic::SamLocality l = Locality();
    std::string why;
    EXPECT_TRUE(magic::SampleFileUnderstood(magic::SampleFileText(l, l.samples[0], std::nullopt), why)) << why;
}

// The format line and the description of a SITE.sam there before are
// kept, and the samples it lists that the run does not write stay listed.
TEST(SamFiles, SamplesListedBeforeStayListed) {
    const magic::SamLocality l = Locality();
    EXPECT_EQ(magic::SamFileText(l, "CIT\r\nold comment\r\n 40.0 240.0   0.0\r\nSR01b  12.0 A1\r\nSR01a\r\n"),
              "CIT\r\nold comment\r\n  43.5 243.8   0.0\r\nSR01a\r\nSR01b  12.0 A1\r\n");
    // A byte-order mark is read past, as a site sheet's is: CIT is still the
    // format line and the place line no sample.
    EXPECT_EQ(magic::SamFileText(l, "\xEF\xBB\xBF" "CIT\r\nPilbara dykes\r\n -20.9 118.8   0.0\r\nSR01c\r\n"),
              "CIT\r\nPilbara dykes\r\n  43.5 243.8   0.0\r\nSR01a\r\nSR01c\r\n");
    // A fold axis and a mean bedding after the declination are kept.
    EXPECT_EQ(magic::SamFileText(l, "Snake River\r\n  43.5 243.8   0.0  10.0   5.0 200.0  15.0\r\nSR01a\r\n"),
              "Snake River\r\n  43.5 243.8   0.0  10.0   5.0 200.0  15.0\r\nSR01a\r\n");
}

TEST(SamFiles, AnOldSamFileIsReadAsTheReadersReadIt) {
    struct Case {
        std::string text;
        std::string format, description;
        std::optional<double> declination;
        std::vector<std::string> samples;
        std::string afterDeclination = "";
    };
    const Case cases[] = {
        {"CIT\r\nSnake River\r\n  43.5 243.8   1.1\r\nSR01a\r\nSR01b\r\n", "CIT", "Snake River", 1.1,
         {"SR01a", "SR01b"}},
        {"\xEF\xBB\xBF" "CIT\r\nPilbara\r\n -20.9 118.8  12.3\r\nPIL1\r\n", "CIT", "Pilbara", 12.3, {"PIL1"}},
        {"\xEF\xBB\xBFPilbara\r\n -20.9 118.8  12.3\r\nPIL1\r\n", "", "Pilbara", 12.3, {"PIL1"}},  // no format line
        {"Snake River\n 43.5 243.8 -3.0  10.0   5.0  20.0  15.0 \n\nSR01a   1.5 A\n", "", "Snake River", -3.0,
         {"SR01a   1.5 A"}, "  10.0   5.0  20.0  15.0"},  // a fold axis and a bedding after the declination; a blank line
        {"CIT\r\nx\r\n 43.5 243.8\r\nSR01a\r\n", "CIT", "x", std::nullopt, {"SR01a"}},  // no declination
        {"CIT\r\nx\r\n 43.5 243.8 1,1\r\nSR01a\r\n", "CIT", "x", std::nullopt, {"SR01a"}},  // not a number
        {"", "", "", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const magic::SamFileBefore b = magic::ReadSamFile(c.text);
        EXPECT_EQ(b.format, c.format);
        EXPECT_EQ(b.description, c.description);
        EXPECT_EQ(b.declination, c.declination);
        EXPECT_EQ(b.sampleLines, c.samples);
        EXPECT_EQ(b.afterDeclination, c.afterDeclination);
    }
    EXPECT_EQ(magic::SamplesListedApart(magic::ReadSamFile(cases[0].text), {"SR01a", "SR01c"}),
              std::vector<std::string>{"SR01b"});
}

magic::SampleOrientation Oriented(const std::string& sample, const std::string& site) {
    magic::SampleOrientation o;
    o.file = "f.txt";
    o.line = 3;
    o.sample = sample;
    o.site = site;
    o.latitude = 10;
    o.longitude = 20;
    o.azimuth = 100;
    o.dip = -30;
    o.orientedBy = "sun compass";
    return o;
}

TEST(SamFiles, WhatDoesNotFitIsAnErrorNamingTheSampleAndTheLimit) {
    struct Case {
        std::string site, sample;
        double volume;
        const char* said;  // in the one error
    };
    const Case cases[] = {
        {"ABCDE", "ABCDE1", 1.0, "the locality id is longer than 4 characters"},
        {"AB", "AB123456789X", 1.0, "the sample id \"123456789X\" is longer than 9 characters"},
        {"AB", "AB1", 123456.0, "its volume or mass 123456.0 does not fit 5 characters"},
        {"..", "..1", 1.0, "no plain folder name"},
        {"A/B", "A/B1", 1.0, "no plain folder name (it holds \"/\")"},
        {"-AB", "-AB1", 1.0, "a leading \"-\" reads as an option"},
        {"AB", "AB\x01", 1.0, "it holds a control character"},
        {"AB", "AB.sam", 1.0, "the name of the locality's .sam file"},
        {"A B", "A B1", 1.0, "a locality id with a blank"},
        // Names the lab's other computers cannot hold, or hold as another.
        {"P\xC3\xA9", "P\xC3\xA9" "1", 1.0, "site \"P\xC3\xA9\": no name the lab's computers can all hold (a character outside printable ASCII"},
        {"PIR", "PIR1\xC3\xA9", 1.0, "sample \"PIR1\xC3\xA9\": no name the lab's computers can all hold (a character outside"},
        {"AB", "AB1:2", 1.0, "it holds \":\", which Windows cannot hold in a name"},
        {"AB", "AB1?", 1.0, "it holds \"?\""},
        {"AB", "AB1\\2", 1.0, "it holds \"\\\""},
        {"AB", "AB1.", 1.0, "Windows drops a trailing dot or blank"},
        {"CON", "CON1", 1.0, "site \"CON\": no name the lab's computers can all hold (Windows keeps CON for a device"},
        {"AB", "com1.txt", 1.0, "Windows keeps COM1 for a device, with or without an extension"},
        {"AB", "Lpt9", 1.0, "Windows keeps LPT9 for a device"},
        {"AB", "nul.x.y", 1.0, "Windows keeps NUL for a device"},
        {"AB", "ab.SAM", 1.0, "the name of the locality's .sam file but for letter case"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        magic::SampleOrientation o = Oriented(c.sample, c.site);
        o.volume = c.volume;
        const magic::SamLocalities l = magic::BuildLocalities(std::vector{o}, {});
        ASSERT_FALSE(l.errors.empty());
        bool found = false;
        for (const magic::SamMessage& m : l.errors) {
            found = found || m.text.find(c.said) != std::string::npos;
        }
        EXPECT_TRUE(found) << l.errors.front().text;
    }
    // Names of this kind that Windows holds are no error.
    for (const char* fine : {"COM10", "COMa", "CONSOLE1", "AUX1x", "AB1-2_3(4)"}) {
        SCOPED_TRACE(fine);
        EXPECT_TRUE(magic::BuildLocalities(std::vector{Oriented(fine, "AB")}, {}).errors.empty());
    }
    // Names that differ only by letter case are one file or folder there.
    const magic::SamLocalities clash = magic::BuildLocalities(
        std::vector{Oriented("AB1a", "AB"), Oriented("AB1A", "AB"), Oriented("ab2", "ab"), Oriented("AB2", "AB")}, {});
    ASSERT_EQ(clash.errors.size(), 2u);
    EXPECT_EQ(clash.errors[0].text, "sample \"AB1A\": differs from \"AB1a\" only by letter case: one file on Windows, "
                                    "a FAT stick or an SMB share");
    EXPECT_EQ(clash.errors[1].text, "site \"ab\": differs from the site \"AB\" only by letter case: one folder on "
                                    "Windows, a FAT stick or an SMB share");
    // Nothing orients it: left out and named, no error.
    magic::SampleOrientation none = Oriented("AB2", "AB");
    none.azimuth.reset();
    const magic::SamLocalities l = magic::BuildLocalities(std::vector{Oriented("AB1", "AB"), none}, {});
    EXPECT_TRUE(l.errors.empty());
    ASSERT_EQ(l.leftOut.size(), 1u);
    EXPECT_NE(l.leftOut[0].text.find("\"AB2\": nothing orients it"), std::string::npos);
    ASSERT_EQ(l.localities.size(), 1u);
    EXPECT_EQ(l.localities[0].samples.size(), 1u);
}

class SamRun : public testing_support::ScratchFolderTest {};

// A notebook and a sheet in one run: PmagPy's reader, azimuth = strike +
// declination - 90 and dip = -core dip, gives back each sample's MagIC
// azimuth and dip of the row that orients it.
TEST_F(SamRun, TheReadersArithmeticGivesBackTheMagicArrow) {
    const std::string notebook =
        "tab\tBodega Head\nsample_name\tdate\tlat\tlong\tmag_azimuth\tfield_dip\tshadow_angle\thhmm\t"
        "bedding_dip_direction\tbedding_dip\n"
        "bh1a\t6/21/01\t38.30\t-123.07\t198\t62\t305\t9:10\t130\t8\n"
        "bh1b\t\t\t\t32\t71\t139.5\t9:16\t\t\n"
        "bh1c\t\t\t\t103\t55\t\t\t\t\n";  // magnetic only
    {
        std::ofstream(Path("bodega.txt")) << notebook;
    }
    series::RunOptions options;
    options.inputs = {Path("bodega.txt")};
    options.magic = Path("magic");
    options.sam = Path("sam");
    options.quantities.utcOffset = "-7";
    const auto run = RunSeriesOn("", options);
    ASSERT_EQ(run.status, 0) << run.err;
    const magic::ParsedTable samples = magic::ParseTable(Slurp(Path("magic/samples.txt")));
    const std::string sam = Slurp(Path("sam/bh1/bh1.sam"));
    EXPECT_EQ(sam, "bh1\r\n  38.3 236.9   0.0\r\nbh1a\r\nbh1b\r\nbh1c\r\n");  // no site description: its name
    for (const char* sample : {"bh1a", "bh1b", "bh1c"}) {
        SCOPED_TRACE(sample);
        const auto header = magic::ReadSampleHeader(Slurp(Path(std::string("sam/bh1/") + sample)));
        ASSERT_TRUE(header);
        const std::string code = std::string(sample) == "bh1c" ? "SO-CMD-NORTH" : "SO-SUN";
        for (std::size_t i = 0; i < samples.records.size(); ++i) {
            if (samples.Value(i, "sample") == sample && samples.Value(i, "method_codes").ends_with(code)) {
                const double azimuth = std::stod(samples.Value(i, "azimuth"));
                EXPECT_NEAR(std::remainder(header->coreStrike + 0.0 - 90.0 - azimuth, 360.0), 0.0, 0.051);
                EXPECT_NEAR(-header->coreDip, std::stod(samples.Value(i, "dip")), 0.051);
            }
        }
    }
    EXPECT_NE(Slurp(Path("sam/bh1/bh1c")).find("magnetic compass, IGRF-14 declination"), std::string::npos);
}

TEST_F(SamRun, AnExistingFolderKeepsItsMeasurementsAndOtherFiles) {
    const std::string sheet = Sheet("GW3-", -31.974709, 18.740605,
                                    "1,,0,173,37,,,no,374,2,2025,5,31,15,52,1,NRM 9;,,,,,,\n"
                                    "2,,0,120,19,,,no,321,2,2025,5,31,15,57,1,NRM 8;,,,,,,\n");
    std::filesystem::create_directories(Path("sam/GW3-"));
    const std::string measured = "GW3-1        old\r\n    0.0 100.0  37.0  90.0   0.0   1.0\r\nNRM    136.6  20.0\r\n";
    {
        std::ofstream(Path("sam/GW3-/GW3-1"), std::ios::binary) << measured;
        std::ofstream(Path("sam/GW3-/GW3-1.rmg")) << "kept";
    }
    series::RunOptions options;
    options.sam = Path("sam");
    auto run = RunSeriesOn(sheet, options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(Path("sam/GW3-/GW3-1")),
              "GW3-1        sun compass\r\n    0.0 147.7  37.0  90.0   0.0   1.0\r\nNRM    136.6  20.0\r\n");
    EXPECT_TRUE(Slurp(Path("sam/GW3-/GW3-2")).ends_with("   1.0\r\nNRM 8\r\n"));  // a new file: the sheet's runs
    EXPECT_EQ(Slurp(Path("sam/GW3-/GW3-1.rmg")), "kept");

    // A name that does not fit: every file as it was, no folder made.
    const std::string before = Slurp(Path("sam/GW3-/GW3-1"));
    run = RunSeriesOn(sheet + "1234567890,,0,173,37,,,no,374,2,2025,5,31,15,52,1,,,,,,,\n", options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("is longer than 9 characters"), std::string::npos) << run.err;
    EXPECT_EQ(Slurp(Path("sam/GW3-/GW3-1")), before);

    // A site folder that is a link out of DIR is refused before anything is written.
    std::filesystem::create_directories(Path("elsewhere"));
    std::filesystem::remove_all(Path("sam/GW3-"));
    std::filesystem::create_directory_symlink(Path("elsewhere"), Path("sam/GW3-"));
    run = RunSeriesOn(sheet, options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("a symbolic link: nothing is written outside the --sam folder"), std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(Path("elsewhere")));
}

// A sample file whose line 2 is no orientation line is left as it was and
// named; the rest of the locality is written, and the exit status is 1.
TEST_F(SamRun, ASampleFileNotUnderstoodIsLeftAsItWas) {
    const std::string sheet = Sheet("GW3-", -31.974709, 18.740605,
                                    "1,,0,173,37,,,no,374,2,2025,5,31,15,52,1,,,,,,,\n"
                                    "2,,0,120,19,,,no,321,2,2025,5,31,15,57,1,,,,,,,\n");
    std::filesystem::create_directories(Path("sam/GW3-"));
    const std::string noOrientation = "GW3-1        old\r\nNRM    136.6  20.0\r\nAF 5   130.1  21.0\r\n";
    {
        std::ofstream(Path("sam/GW3-/GW3-1"), std::ios::binary) << noOrientation;
    }
    series::RunOptions options;
    options.sam = Path("sam");
    const auto run = RunSeriesOn(sheet, options);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(Slurp(Path("sam/GW3-/GW3-1")), noOrientation);
    EXPECT_NE(run.err.find("GW3-/GW3-1: its line 2 does not read as an orientation line"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("left as it was, not written"), std::string::npos) << run.err;
    EXPECT_TRUE(magic::ReadSampleHeader(Slurp(Path("sam/GW3-/GW3-2"))));
    EXPECT_EQ(Slurp(Path("sam/GW3-/GW3-.sam")), "Teel basalt; flow 2\r\n -32.0  18.7   0.0\r\nGW3-1\r\nGW3-2\r\n");
}

// A name the run writes beside a file or folder that differs from it only
// by letter case: one file on the lab's Windows computer. Refused, both
// named, before anything is written.
TEST_F(SamRun, ANameApartFromAFileThereOnlyByCaseIsRefused) {
    const std::string sheet = Sheet("GW3-", -31.974709, 18.740605,
                                    "1,,0,173,37,,,no,374,2,2025,5,31,15,52,1,,,,,,,\n"
                                    "2,,0,120,19,,,no,321,2,2025,5,31,15,57,1,,,,,,,\n");
    series::RunOptions options;
    options.sam = Path("sam");
    struct Case {
        const char* there;  // under sam/
        const char* said;
    };
    for (const Case c : {Case{"GW3-/gw3-2", "GW3-/GW3-2 and "}, Case{"GW3-/gw3-.SAM", "GW3-/GW3-.sam and "},
                         Case{"gw3-/x", "sam/GW3- and "}}) {
        SCOPED_TRACE(c.there);
        std::filesystem::remove_all(Path("sam"));
        std::filesystem::create_directories(std::filesystem::path(Path("sam")) / c.there);
        std::filesystem::remove(std::filesystem::path(Path("sam")) / c.there);
        {
            std::ofstream(std::filesystem::path(Path("sam")) / c.there) << "measured";
        }
        const auto run = RunSeriesOn(sheet, options);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("apart from a file there only by letter case"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(Path("sam/GW3-/GW3-1")));
        EXPECT_EQ(Slurp((std::filesystem::path(Path("sam")) / c.there).string()), "measured");
    }
}

// A SITE.sam there before with a declination other than 0.0 turns the
// samples it lists by it: the run refuses, naming them, while it lists a
// sample that the run does not write; when the run writes every one, the
// new file's 0.0 is right for all, and its description is kept.
TEST_F(SamRun, AnOldDeclinationIsNeverDroppedForSamplesNotWritten) {
    const std::string sheet = Sheet("PIL", -20.9, 118.8,
                                    "1,,0,173,37,,,no,,8,2024,12,10,9,0,1,,,,,,,\n"
                                    "2,,0,120,19,,,no,,8,2024,12,10,9,5,1,,,,,,,\n");
    std::filesystem::create_directories(Path("sam/PIL"));
    const std::string measured = "PIL3        old\r\n      0 100.0 -40.0  90.0   0.0   1.0\r\nNRM    136.6  20.0\r\n";
    series::RunOptions options;
    options.sam = Path("sam");
    struct Case {
        const char* declination;
        bool refused;
    };
    for (const Case c : {Case{"  1.1", true}, Case{" 12.3", true}, Case{" -0.0", false}, Case{"     ", true}}) {
        SCOPED_TRACE(c.declination);
        const std::string samBefore = "\xEF\xBB\xBF" "CIT\r\nPilbara dykes\r\n -20.9 118.8" + std::string(c.declination) +
                                      "\r\nPIL1\r\nPIL3\r\n";
        {
            std::ofstream(Path("sam/PIL/PIL.sam"), std::ios::binary) << samBefore;
            std::ofstream(Path("sam/PIL/PIL3"), std::ios::binary) << measured;
        }
        std::filesystem::remove(Path("sam/PIL/PIL1"));
        const auto run = RunSeriesOn(sheet, options);
        if (c.refused) {
            EXPECT_EQ(run.status, 2);
            EXPECT_NE(run.err.find("PIL.sam: its "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("sample \"PIL3\", which it lists and this run does not write,"), std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
            EXPECT_EQ(Slurp(Path("sam/PIL/PIL.sam")), samBefore);
            EXPECT_FALSE(std::filesystem::exists(Path("sam/PIL/PIL1")));
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(Slurp(Path("sam/PIL/PIL.sam")), "CIT\r\nPilbara dykes\r\n -20.9 118.8   0.0\r\nPIL1\r\nPIL2\r\nPIL3\r\n");
        }
        EXPECT_EQ(Slurp(Path("sam/PIL/PIL3")), measured);
    }
    // Every sample it lists written by the run: 0.0 is right for each...
    {
        std::ofstream(Path("sam/PIL/PIL.sam"), std::ios::binary) << "CIT\r\nPilbara dykes\r\n -20.9 118.8  12.3\r\nPIL2\r\n";
    }
    auto run = RunSeriesOn(sheet, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(Path("sam/PIL/PIL.sam")), "CIT\r\nPilbara dykes\r\n -20.9 118.8   0.0\r\nPIL1\r\nPIL2\r\n");
    // ...but not for a fold axis given after such a declination, which may be turned by it.
    const std::string folded = "CIT\r\nPilbara dykes\r\n -20.9 118.8  12.3  10.0   5.0\r\nPIL2\r\n";
    {
        std::ofstream(Path("sam/PIL/PIL.sam"), std::ios::binary) << folded;
    }
    run = RunSeriesOn(sheet, options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("its declination is not 0.0, and its place line gives more after it"), std::string::npos)
        << run.err;
    EXPECT_EQ(Slurp(Path("sam/PIL/PIL.sam")), folded);
}

// A site of a notebook whose sun readings were reduced with a slip: its
// compasses disagree with the model, and the slip is named.
class SiteCause : public testing::Test {
protected:
    // Eight samples at 45 N 10 E on 2020-07-15 from 07:00 local (UTC+2),
    // minutesApart apart (or four minutes, cores of one direction, where a
    // reversed dial turns them alike), the magnetic azimuths the true ones
    // less the model's declination and compassOff.
    static magic::Notebook Site(double writtenHoursToGmt, bool dialReversed, double compassOff = 0.0,
                                double writtenLongitude = 10.0, int minutesApart = 30) {
        magic::Notebook n;
        n.offsetColumn = magic::OffsetColumn::HoursToGmt;
        series::ModelDeclinations model;
        for (int i = 0; i < 8; ++i) {
            magic::NotebookRow row;
            row.line = 3 + i;
            row.sample = "s1" + std::string(1, static_cast<char>('a' + i));
            row.siteName = "s1";
            row.latitude = 45.0;
            row.longitude = writtenLongitude;
            row.date = series::CalendarDate{2020, 7, 15};
            row.clock = dialReversed ? convert::ClockTime{7, 4 * i, 0}
                                     : convert::ClockTime{7 + i * minutesApart / 60, i * minutesApart % 60, 0};
            row.fieldDip = 40;
            const double arrow = dialReversed ? 20.0 + 2.0 * i : 20.0 + 37.0 * i;
            convert::ReadingValues v = testing_support::Place(10.0, 45.0, 2020, 7, 15, -2.0);
            v.clock = *row.clock;
            v.shadowAngle = 90.0;  // the window's Y is then the Sun's azimuth
            double altitude = 0;
            const convert::ReadingSolution sun = convert::SolveReading(v, altitude);
            double shadow = series::NormalizeDegrees(arrow - sun.yAngle - 180.0);
            row.shadowAngle = dialReversed ? series::NormalizeDegrees(-shadow) : shadow;
            row.hasShadowAngle = true;
            row.magAzimuth =
                series::NormalizeDegrees(arrow - *model.At(45.0, 10.0, sun.julianDate) + 0.2 * (i % 3) - compassOff);
            row.hoursToGmt = writtenHoursToGmt;
            n.rows.push_back(row);
        }
        return n;
    }

    static std::optional<series::SiteDisagreement> Diagnose(const magic::Notebook& n, std::string& text) {
        magic::TableBuilder builder;
        magic::OrientationSettings settings;
        const magic::NotebookResult result = builder.Add(n, "site.txt", settings);
        EXPECT_EQ(result.sites.size(), 1u);
        const auto d = series::DiagnoseSite(result.sites.front(), series::OffsetSource::HoursToGmt, {270.0});
        if (d) {
            text = series::SiteDisagreementText(result.sites.front(), *d);
        }
        return d;
    }
};

TEST_F(SiteCause, ARightClockAndAnUndisturbedSiteSayNothing) {
    std::string text;
    EXPECT_FALSE(Diagnose(Site(-2.0, false), text)) << text;
}

TEST_F(SiteCause, TheClocksOffsetAnHourOffIsNamed) {
    std::string text;
    const auto d = Diagnose(Site(-1.0, false), text);
    ASSERT_TRUE(d);
    EXPECT_GT(d->degrees, 5.0);
    EXPECT_EQ(d->cause, "hours_to_gmt -2 instead of -1") << text << d->rivals.size();
    EXPECT_NE(text.find("site \"s1\": the sun and magnetic compasses disagree with the model by "), std::string::npos);
}

TEST_F(SiteCause, TheSignOfTheOffsetIsNamed) {
    std::string text;
    const auto d = Diagnose(Site(2.0, false), text);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->cause, "hours_to_gmt -2 instead of 2") << text;
}

// A longitude's sign moves the clock's Sun by 80 minutes: over four hours
// and forty minutes of a morning that spreads the lines through the day
// past a compass's noise, and it is named; over three and a half hours the
// spread it takes away is a degree, which a compass deflected by a constant
// angle leaves as well: both are named, and the cause cannot be told.
TEST_F(SiteCause, ALongitudesSignIsNamedWhereTheDayShowsIt) {
    std::string text;
    auto d = Diagnose(Site(-2.0, false, 0.0, -10.0, 40), text);
    ASSERT_TRUE(d) << text;
    EXPECT_EQ(d->cause, "longitude 10 instead of 350") << text;
    d = Diagnose(Site(-2.0, false, 0.0, -10.0), text);
    ASSERT_TRUE(d) << text;
    EXPECT_TRUE(d->cause.empty()) << text;
    EXPECT_NE(text.find("; the cause cannot be told: a magnetic compass deflected by a constant angle (an anomaly at "
                        "the site, or a compass read with its own offset), longitude 10 instead of 350"),
              std::string::npos)
        << text;
}

// A right clock, and every magnetic strike read off by one angle (an
// anomaly at the outcrop, the reason for a sun compass): the disagreement
// is told, and no clock, dial or longitude is named, over four minutes or
// nine hours, whichever way the compass is off.
TEST_F(SiteCause, ACompassDeflectedByAConstantAngleIsGivenNoSlip) {
    for (const double off : {-25.0, -15.0, -8.0, 8.0, 15.0, 25.0}) {
        for (const int minutes : {4, 10, 30, 80}) {
            SCOPED_TRACE(std::to_string(off) + " degrees, " + std::to_string(minutes) + " minutes apart");
            std::string text;
            const auto d = Diagnose(Site(-2.0, false, off, 10.0, minutes), text);
            ASSERT_TRUE(d);
            EXPECT_NEAR(d->degrees, std::fabs(off), 0.5);
            EXPECT_TRUE(d->cause.empty()) << text;
            if (!d->rivals.empty()) {
                EXPECT_TRUE(d->rivals.front().starts_with("a magnetic compass deflected by a constant angle")) << text;
            }
        }
    }
}

TEST_F(SiteCause, ALocalDisturbanceIsNoSlip) {
    std::string text;
    const auto d = Diagnose(Site(-2.0, false, 8.0), text);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->cause.empty());
    EXPECT_NE(text.find("the cause cannot be told from its readings (a local magnetic disturbance"), std::string::npos)
        << text;
}

TEST_F(SiteCause, ADialReadTheOtherWayRoundIsNamed) {
    std::string text;
    const auto d = Diagnose(Site(-2.0, true), text);
    ASSERT_TRUE(d) << text;
    EXPECT_EQ(d->cause, "the shadow dial read the other way round") << text;
}

}  // namespace

namespace {

// The docs' Pilbara dyke with its right GMT_offset (8), and every magnetic
// core strike read 15 degrees low, as an anomaly at the outcrop makes them:
// over its 48 minutes an hour's slip of the clock looks the same, so no
// slip is named, and the deflected compass is.
TEST_F(SamRun, AnAnomalyAtTheOutcropIsNotTakenForTheClock) {
    const std::string rows = "1,,0,64,44,,,,217.5,8,2024,6,12,9,30,10.1,,,,,,,\n"
                             "2,,0.5,199,38,,,,355,8,2024,6,12,9,42,10.7,,,,,,,\n"
                             "3,,1.1,124,47,,,,282.5,8,2024,6,12,9,55,9.9,,,,,,,\n"
                             "4,,1.6,314,35,,,,115,8,2024,6,12,10,6,10.3,,,,,,,\n"
                             "5,,2.0,354,41,,,,158,8,2024,6,12,10,18,10.8,,,,,,,\n";
    series::RunOptions options;
    options.sam = Path("sam");
    const auto run = RunSeriesOn(Sheet("PIL8", -20.9, 118.8, rows), options);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string& said = run.err;
    EXPECT_NE(said.find("site \"PIL8\": the sun and magnetic compasses disagree with the model by "), std::string::npos)
        << said;
    EXPECT_NE(said.find("; the cause cannot be told: a magnetic compass deflected by a constant angle"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("likely"), std::string::npos) << said;
}

// Sites drawn at random (places 60 S to 60 N, 2000 to 2025, mornings and
// afternoons, 4 to 10 cores 10 minutes apart or, a long series, 40 minutes
// apart, compass noise of a degree, dials read to half a degree), honest,
// with one slip, or with every magnetic strike deflected by one angle (8,
// 15 or 25 degrees either way: an anomaly at the outcrop): an honest or a
// deflected site is never given a cause, and a slipped one never the wrong
// cause.
TEST(SiteCauseRates, NoWrongCauseIsNamed) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    series::ModelDeclinations model;
    enum Kind { Honest, HourLater, HourEarlier, SignFlipped, LongitudeSign, DialReversed, Deflected, kKinds };
    constexpr double kDeflections[] = {-25.0, -15.0, -8.0, 8.0, 15.0, 25.0};
    int named[kKinds][2] = {}, right[kKinds][2] = {}, told[kKinds][2] = {}, sites[kKinds][2] = {};
    for (int trial = 0; trial < 4200; ++trial) {
        const Kind kind = static_cast<Kind>(trial % kKinds);
        const int longSeries = (trial / kKinds) % 2;
        const int minutesApart = longSeries ? 40 : 10;
        const double deflection = kind == Deflected ? kDeflections[(trial / kKinds / 2) % 6] : 0.0;
        const double latitude = -60.0 + 120.0 * uniform(random);
        const double longitude = 360.0 * uniform(random);
        const double hoursToGmt = std::round(-longitude / 15.0 > -12 ? -longitude / 15.0 : 24 - longitude / 15.0);
        const int year = 2000 + static_cast<int>(25 * uniform(random));
        const int month = 1 + static_cast<int>(12 * uniform(random));
        const int day = 1 + static_cast<int>(28 * uniform(random));
        const int startHour = 7 + static_cast<int>((longSeries ? 4 : 9) * uniform(random));
        const int cores = 4 + static_cast<int>(7 * uniform(random));
        const double direction = 360.0 * uniform(random);
        magic::Notebook n;
        n.offsetColumn = magic::OffsetColumn::HoursToGmt;
        bool sunUp = true;
        for (int i = 0; i < cores; ++i) {
            magic::NotebookRow row;
            row.line = 3 + i;
            row.sample = "x" + std::to_string(i);
            row.siteName = "x";
            row.latitude = latitude;
            row.longitude = kind == LongitudeSign ? series::NormalizeDegrees(-longitude) : longitude;
            row.date = series::CalendarDate{year, month, day};
            row.clock = convert::ClockTime{startHour + (i * minutesApart) / 60, (i * minutesApart) % 60, 0};
            row.fieldDip = 40;
            convert::ReadingValues v = testing_support::Place(longitude, latitude, year, month, day, hoursToGmt);
            v.clock = *row.clock;
            v.shadowAngle = 90.0;
            double altitude = 0;
            const convert::ReadingSolution sun = convert::SolveReading(v, altitude);
            sunUp = sunUp && altitude > 5.0;
            const double arrow = series::NormalizeDegrees(direction + 20.0 * noise(random));
            const double shadow = std::round(series::NormalizeDegrees(arrow - sun.yAngle - 180.0) * 2.0) / 2.0;
            row.shadowAngle = kind == DialReversed ? series::NormalizeDegrees(-shadow) : shadow;
            row.hasShadowAngle = true;
            const std::optional<double> declination = model.At(latitude, longitude, sun.julianDate);
            row.magAzimuth = series::NormalizeDegrees(arrow - declination.value_or(0.0) + noise(random) - deflection);
            row.hoursToGmt = kind == HourLater     ? hoursToGmt + 1.0
                             : kind == HourEarlier ? hoursToGmt - 1.0
                             : kind == SignFlipped ? -hoursToGmt
                                                   : hoursToGmt;
            n.rows.push_back(row);
        }
        if (!sunUp || (kind == SignFlipped && hoursToGmt == 0.0)) {
            continue;
        }
        magic::TableBuilder builder;
        const magic::NotebookResult result = builder.Add(n, "sim", magic::OrientationSettings{});
        if (result.sites.size() != 1) {
            continue;
        }
        ++sites[kind][longSeries];
        const auto d = series::DiagnoseSite(result.sites.front(), series::OffsetSource::HoursToGmt, {270.0});
        if (!d) {
            continue;
        }
        ++told[kind][longSeries];
        if (d->cause.empty()) {
            continue;
        }
        ++named[kind][longSeries];
        const std::string hours = "hours_to_gmt " + std::to_string(static_cast<int>(hoursToGmt)) + " instead of " +
                                  std::to_string(static_cast<int>(*n.rows.front().hoursToGmt));
        const std::string want = kind == HourLater || kind == HourEarlier || kind == SignFlipped ? hours
                                 : kind == LongitudeSign                                         ? "longitude "
                                 : kind == DialReversed ? "the shadow dial read the other way round"
                                                        : "(none)";
        right[kind][longSeries] += d->cause.starts_with(want) && (kind == LongitudeSign || d->cause == want) ? 1 : 0;
    }
    const char* names[kKinds] = {"honest",         "hours +1",      "hours -1", "hours sign",
                                 "longitude sign", "dial reversed", "deflected"};
    for (int k = 0; k < kKinds; ++k) {
        for (int length = 0; length < 2; ++length) {
            std::printf("%-15s %-6s %4d sites, %4d told a disagreement, %4d given a cause, %4d the right one\n",
                        names[k], length ? "long" : "short", sites[k][length], told[k][length], named[k][length],
                        right[k][length]);
            EXPECT_EQ(named[k][length], right[k][length]) << names[k] << ": a wrong cause";
        }
    }
    for (int length = 0; length < 2; ++length) {
        EXPECT_EQ(named[Honest][length], 0);
        EXPECT_EQ(told[Honest][length], 0);
        EXPECT_EQ(named[Deflected][length], 0);
        EXPECT_EQ(told[Deflected][length], sites[Deflected][length]);  // 8 degrees or more: always told
        EXPECT_GT(sites[Deflected][length], 100);
    }
}

}  // namespace
