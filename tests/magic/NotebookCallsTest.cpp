// The calls the window and the Python binding make on notebooks and site
// sheets give what umbrant-series gives; a dial whose degrees run clockwise
// is read as its counterclockwise twin.

#include "DisturbedCompassNotebook.h"
#include "NotebookExamples.h"
#include "NotebookRunFixture.h"

#include "app/NotebookCalls.h"
#include "app/NotebookRun.h"
#include "check/CircularStats.h"
#include "check/SeriesSummary.h"
#include "convert/Reading.h"
#include "magic/NotebookReduction.h"
#include "series/MagneticModel.h"
#include "series/CsvWriter.h"
#include "series/NumberText.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using testing_support::Lines;
using testing_support::RunSeriesOn;
using testing_support::Slurp;

// Every file under a folder with its bytes, by its path inside it.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder)) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), folder).string()] = Slurp(entry.path().string());
        }
    }
    return files;
}

// The text with each row's cell of column (0 first, after skip lines) read
// as a dial whose degrees run the other way: 360 less it, "0" for 360.
std::string MirroredColumn(const std::string& text, std::size_t skip, std::size_t column, char delimiter) {
    std::string out;
    std::size_t lineNumber = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line); ++lineNumber) {
        if (lineNumber >= skip) {
            std::vector<std::string> cells;
            std::size_t start = 0;
            for (;;) {
                const std::size_t end = line.find(delimiter, start);
                cells.push_back(line.substr(start, end - start));
                if (end == std::string::npos) {
                    break;
                }
                start = end + 1;
            }
            if (column < cells.size() && !cells[column].empty()) {
                std::string mirrored;
                series::AppendShortest(mirrored, 360.0 - std::stod(cells[column]), ".");
                cells[column] = mirrored == "360" && std::stod(cells[column]) == 0.0 ? "360" : mirrored;
            }
            line.clear();
            for (std::size_t i = 0; i < cells.size(); ++i) {
                line += (i == 0 ? "" : std::string(1, delimiter)) + cells[i];
            }
        }
        out += line + "\n";
    }
    return out;
}

class NotebookCalls : public testing_support::ScratchFolderTest {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }

    // umbrant-series on the files with the options, writing to folder what
    // option asks for: its status and standard error.
    testing_support::SeriesOutput Command(const std::vector<std::string>& paths, const magic::NotebookOptions& options,
                                          const char* option, const std::string& folder) {
        series::RunOptions run;
        run.inputs = paths;
        series::SetNotebookOptions(run, options);
        (std::string(option) == "--magic" ? run.magic : run.sam) = folder;
        return RunSeriesOn("", run);
    }
};

magic::NotebookOptions Offset(const char* utcOffset) {
    magic::NotebookOptions options;
    options.utcOffset = utcOffset;
    return options;
}

// The toolkit's examples under several option sets: the call's folder is
// the command's, byte for byte, and its messages are the command's lines.
TEST_F(NotebookCalls, WritesAreTheCommandsByteForByte) {
    const std::string snake = Write("sr.txt", notebook_examples::kSnakeRiver);
    const std::string mcmurdo = Write("mc.txt", notebook_examples::kMcMurdo);
    magic::NotebookOptions site = Offset("-6");
    site.declination = "site";
    site.location = "Snake River";
    magic::NotebookOptions given = Offset("-6");
    given.declination = "+12.5";
    given.orientationConvention = "2";
    given.sampleNaming = "4-1";
    given.location = "Snake River";
    magic::NotebookOptions noReject = Offset("+13");
    noReject.rejection.enabled = false;
    noReject.declination = "none";
    magic::NotebookOptions clockwise = Offset("+13:00");
    clockwise.shadowDial = "clockwise";
    const struct {
        std::vector<std::string> paths;
        magic::NotebookOptions options;
    } cases[] = {
        {{snake}, site},
        {{snake}, given},
        {{mcmurdo}, noReject},
        {{mcmurdo}, clockwise},
        {{mcmurdo, snake}, Offset("-6")},  // one offset for both: a usage error, nothing written
    };
    int n = 0;
    for (const auto& c : cases) {
        for (const char* option : {"--magic", "--sam"}) {
            SCOPED_TRACE(std::string(option) + " case " + std::to_string(n));
            const std::string ours = Path("call" + std::to_string(n)), theirs = Path("command" + std::to_string(n));
            const series::NotebookWrite write = std::string(option) == "--magic"
                                                    ? series::WriteMagicTables(c.paths, c.options, ours)
                                                    : series::WriteSamLocalities(c.paths, c.options, ours);
            const auto command = Command(c.paths, c.options, option, theirs);
            EXPECT_EQ(write.status, command.status) << command.err;
            std::map<std::string, std::string> a = FolderBytes(ours), b = FolderBytes(theirs);
            EXPECT_EQ(a, b);
            EXPECT_EQ(write.written.size(), a.size());
            // The same lines but the folder's name, and the advice to try --help.
            std::vector<std::string> said;
            for (std::string line : Lines(command.err)) {
                if (line.starts_with("Try 'umbrant-series --help'")) {
                    continue;
                }
                for (std::size_t at; (at = line.find(theirs)) != std::string::npos;) {
                    line.replace(at, theirs.size(), ours);
                }
                said.push_back(line);
            }
            EXPECT_EQ(write.messages, said);
            ++n;
        }
    }
}

// The oriented result holds what the tables are written from: each row's
// reading as read, its answers and its samples.txt rows, grouped by site
// with each site's check; the copied rows are the table's own.
TEST_F(NotebookCalls, OneResultForTheViewTheTablesAndTheCopy) {
    const std::string snake = Write("sr.txt", notebook_examples::kSnakeRiver);
    magic::NotebookOptions options = Offset("-6");
    options.location = "Snake River";
    const series::ReducedNotebooks reduced = series::ReduceNotebooks({snake}, options);
    ASSERT_EQ(reduced.status, 0);
    const magic::NotebookResult& r = reduced.result;
    ASSERT_EQ(r.samples.size(), 7u);
    ASSERT_EQ(r.sites.size(), 1u);
    ASSERT_EQ(r.siteSamples.size(), 1u);
    EXPECT_EQ(r.siteSamples[0].name, "sr01");
    EXPECT_EQ(r.siteSamples[0].samples.size(), 7u);
    for (const auto& [sample, independent] : notebook_examples::kSnakeRiverSun) {
        SCOPED_TRACE(sample);
        const auto at = std::find_if(r.samples.begin(), r.samples.end(),
                                     [&](const magic::OrientedSample& s) { return s.sample == sample; });
        ASSERT_NE(at, r.samples.end());
        ASSERT_TRUE(at->sunAzimuth);
        EXPECT_NEAR(series::SignedDegrees(*at->sunAzimuth - independent), 0.0, 0.05);
        EXPECT_EQ(at->site, "sr01");
        EXPECT_TRUE(at->checked);
        ASSERT_TRUE(at->magAzimuth && at->sunLessMagnetic && at->modelDeclination && at->correctedMagAzimuth);
        EXPECT_NEAR(*at->correctedMagAzimuth, series::NormalizeDegrees(*at->magAzimuth + *at->modelDeclination), 1e-9);
        EXPECT_NEAR(*at->sunLessMagnetic, series::SignedDegrees(*at->sunAzimuth - *at->magAzimuth), 1e-9);
        ASSERT_TRUE(at->orientation);
        EXPECT_EQ(at->orientation->orientedBy, "sun compass");
        EXPECT_EQ(at->hoursToGmt, 6.0);
    }
    const magic::OrientedSample& sr01d = r.samples[2];
    EXPECT_EQ(sr01d.sample, "sr01d");
    EXPECT_FALSE(sr01d.sunAzimuth);  // no shadow angle
    ASSERT_TRUE(sr01d.orientation);
    EXPECT_TRUE(sr01d.orientation->orientedBy.starts_with("magnetic compass, IGRF-14 declination")) << sr01d.orientation->orientedBy;

    // The rows of every sample, and of two, are samples.txt's lines.
    const auto write = series::WriteMagicTables({snake}, options, Path("magic"));
    ASSERT_EQ(write.status, 0);
    const std::vector<std::string> table = Lines(Slurp(Path("magic/samples.txt")));
    const std::vector<std::string> all = Lines(series::SamplesTableRows(r, {}));
    EXPECT_EQ(all, std::vector<std::string>(table.begin() + 1, table.end()));
    const std::vector<std::string> two = Lines(series::SamplesTableRows(r, {3, 0}));
    ASSERT_GT(two.size(), 3u);
    EXPECT_EQ(two.front(), table[1]);  // the column names
    std::vector<std::string> expected{table[1]};
    for (const std::string sample : {"sr01e", "sr01a"}) {
        for (const std::string& line : table) {
            if (line.starts_with(sample + "\t")) {
                expected.push_back(line);
            }
        }
    }
    EXPECT_EQ(two, expected);
}

// A row's problems are its own messages, in the command's words; a usage
// error orients nothing and says why.
TEST_F(NotebookCalls, MessagesAreTheCommandsAndTheirRowsOwn) {
    std::string text = notebook_examples::kSnakeRiver;
    text.replace(text.find("09/18/99\t10:22"), 14, "09/18/99\t25:22");
    const std::string snake = Write("sr.txt", text);
    const auto reduced = series::ReduceNotebooks({snake}, Offset("-6"));
    EXPECT_EQ(reduced.status, 1);
    const magic::OrientedSample& bad = reduced.result.samples[1];
    ASSERT_FALSE(bad.messages.empty());
    const std::string said = snake + ":" + std::to_string(bad.line) + ": " + bad.messages.front().text;
    EXPECT_NE(std::find(reduced.messages.begin(), reduced.messages.end(), said), reduced.messages.end()) << said;

    const auto none = series::ReduceNotebooks({snake}, magic::NotebookOptions{});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.result.samples.empty());
    ASSERT_EQ(none.messages.size(), 1u);
    EXPECT_NE(none.messages[0].find("give --hours-to-gmt, --utc-offset or --time-zone"), std::string::npos);
    EXPECT_EQ(series::ReduceNotebooks({}, Offset("-6")).status, 2);
}

// A notebook unchanged since the last reduction is taken as it was read,
// saying the same; one written since (same size, later time) is read again.
TEST_F(NotebookCalls, ReducingAgainReadsOnlyAFileWrittenSince) {
    std::string text = notebook_examples::kSnakeRiver;
    text.replace(text.find("09/18/99\t10:22"), 14, "09/18/99\t25:22");
    const std::string snake = Write("sr.txt", text);
    const auto first = series::ReduceNotebooks({snake}, Offset("-6"));
    const auto again = series::ReduceNotebooks({snake}, Offset("-6"));
    EXPECT_EQ(again.status, first.status);
    EXPECT_EQ(again.messages, first.messages);
    ASSERT_EQ(again.result.samples.size(), first.result.samples.size());
    for (std::size_t i = 0; i < first.result.samples.size(); ++i) {
        EXPECT_EQ(again.result.samples[i].sunAzimuth, first.result.samples[i].sunAzimuth);
        EXPECT_EQ(again.result.samples[i].Records(), first.result.samples[i].Records());
    }
    EXPECT_EQ(first.result.samples[0].magAzimuth, 295.0);
    ASSERT_FALSE(first.messages.empty());

    // sr01a's compass read 259, not 295: the same size, written a little later.
    const auto written = std::filesystem::last_write_time(snake);
    text.replace(text.find("sr01a\t295"), 9, "sr01a\t259");
    Write("sr.txt", text);
    std::filesystem::last_write_time(snake, written + std::chrono::seconds(2));
    const auto edited = series::ReduceNotebooks({snake}, Offset("-6"));
    ASSERT_FALSE(edited.result.samples.empty());
    EXPECT_EQ(edited.result.samples[0].magAzimuth, 259.0);
    const std::string badClock = first.messages.front();
    EXPECT_NE(std::find(edited.messages.begin(), edited.messages.end(), badClock), edited.messages.end()) << badClock;
}

// The command line shown for a result gives that result when a shell runs it.
TEST_F(NotebookCalls, TheCommandLineShownGivesTheSameFolder) {
    const std::string snake = Write("it's here.txt", notebook_examples::kSnakeRiver);
    magic::NotebookOptions options = Offset("-6");
    options.declination = "site";
    options.location = "Snake River";
    options.rejection.k = 2.5;
    options.tolerance = 1.5;
    options.shadowDial = "counterclockwise";
    const std::string line = series::SeriesCommandLine(options, {snake}, {Path("shell"), {}, {}, {}});
    EXPECT_EQ(line, "umbrant-series --magic " + Path("shell") +
                        " --utc-offset -6 --reject-k 2.5 --tolerance 1.5 --declination site --location 'Snake River' "
                        "--shadow-dial counterclockwise '" + Path("it'\\''s here.txt") + "'");
    const std::string program = UMBRANT_SERIES_PROGRAM;
    const std::string shell = program.substr(0, program.size() - std::string("umbrant-series").size());
    ASSERT_EQ(std::system(("PATH='" + shell + "':\"$PATH\" " + line + " 2>/dev/null").c_str()), 0);
    ASSERT_EQ(series::WriteMagicTables({snake}, options, Path("call")).status, 0);
    EXPECT_EQ(FolderBytes(Path("shell")), FolderBytes(Path("call")));
    EXPECT_EQ(series::SeriesCommandLine(magic::NotebookOptions{}, {"-x.txt"}, {}), "umbrant-series -- -x.txt");
}

// A notebook, a sheet and CSV readings from a dial whose degrees run
// clockwise (readings of exactly 0 and 360 among them) give, with
// --shadow-dial clockwise, what their counterclockwise twins give.
TEST_F(NotebookCalls, AClockwiseDialIsItsCounterclockwiseTwin) {
    magic::NotebookOptions clockwise = Offset("-6");
    clockwise.shadowDial = "clockwise";
    clockwise.location = "Snake River";
    magic::NotebookOptions counter = Offset("-6");
    counter.location = "Snake River";
    // Snake River's shadow angles are column 6; sr01c reads 000.
    const std::string twin = Write("sr.txt", notebook_examples::kSnakeRiver);
    const std::string mirrored = Write("sr-cw.txt", MirroredColumn(notebook_examples::kSnakeRiver, 2, 6, '\t'));
    ASSERT_NE(Slurp(mirrored).find("\t360\t42.60264"), std::string::npos);
    for (const char* option : {"--magic", "--sam"}) {
        SCOPED_TRACE(option);
        const auto a = Command({twin}, counter, option, Path(std::string("ccw") + option));
        const auto b = Command({mirrored}, clockwise, option, Path(std::string("cw") + option));
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        const auto ccwFiles = FolderBytes(Path(std::string("ccw") + option));
        EXPECT_FALSE(ccwFiles.empty());
        EXPECT_EQ(ccwFiles, FolderBytes(Path(std::string("cw") + option)));
    }

    // A sheet's dial: its readings + 180 are the window's (374 and 355 among them).
    const std::string rows = "1,,0,64,44,,,,217.5,8,2024,6,12,9,30,10.1,,,,,,,\n"
                             "2,,0.5,199,38,,,,355,8,2024,6,12,9,42,10.7,,,,,,,\n"
                             "3,,1.1,124,47,,,,282.5,8,2024,6,12,9,55,9.9,,,,,,,\n"
                             "4,,1.6,314,35,,,,374,8,2024,6,12,10,6,10.3,,,,,,,\n"
                             "5,,2.0,354,41,,,,0,8,2024,6,12,10,18,10.8,,,,,,,\n";
    const std::string head = ",site_info,,,,\nsite_id,PIL8,,,\nsite_name,dyke,,,\nsite_lat,-20.9,(ºN),,\n"
                             "site_long,118.8,(ºE),,\nsite_elevation,,(meters),,\n"
                             "sample_name,comment,strat_level,magnetic_core_strike,core_dip,bedding_strike,bedding_dip,"
                             "correct_bedding_using_local_dec,shadow_angle,GMT_offset,year,month,days,hours,minutes,"
                             "mass,runs,sun_core_strike,calculated_IGRF,IGRF_local_dec,calculated_mag_dec,core_strike,"
                             "corrected_bedding_strike\n";
    const std::string sheet = Write("PIL8.csv", head + rows);
    const std::string sheetCw = Write("PIL8-cw.csv", head + MirroredColumn(rows, 0, 8, ','));
    magic::NotebookOptions sheetCounter, sheetClockwise;
    sheetCounter.location = sheetClockwise.location = "Pilbara";
    sheetClockwise.shadowDial = "clockwise";
    for (const char* option : {"--magic", "--sam"}) {
        SCOPED_TRACE(option);
        const auto a = Command({sheet}, sheetCounter, option, Path(std::string("sheet") + option));
        const auto b = Command({sheetCw}, sheetClockwise, option, Path(std::string("sheet-cw") + option));
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        const auto ccwFiles = FolderBytes(Path(std::string("sheet") + option));
        EXPECT_FALSE(ccwFiles.empty());
        EXPECT_EQ(ccwFiles, FolderBytes(Path(std::string("sheet-cw") + option)));
    }

    // CSV readings: every answer the same; the shadow angles as typed.
    const std::string csv = "longitude,latitude,date,time,hours_to_gmt,shadow_angle\n"
                            "245.602,42.60264,1999-09-18,09:54,6,16\n"
                            "245.602,42.60264,1999-09-18,10:22,6,0\n"
                            "245.602,42.60264,1999-09-18,10:29,6,360\n"
                            "245.602,42.60264,1999-09-18,10:31,6,81.5\n";
    series::RunOptions plain, turned;
    turned.shadowDial = "clockwise";
    const auto a = RunSeriesOn(csv, plain);
    const auto b = RunSeriesOn(MirroredColumn(csv, 1, 5, ','), turned);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const auto answers = [](const std::string& out) {
        std::vector<std::string> kept;
        for (const std::string& line : Lines(out)) {
            kept.push_back(line.substr(line.find(',', line.find(',', line.find(',', line.find(',', line.find(',') + 1) + 1) + 1) + 1)));
        }
        return kept;
    };
    const auto ours = answers(a.out), theirs = answers(b.out);
    ASSERT_EQ(ours.size(), 5u);
    for (std::size_t i = 1; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].substr(ours[i].find(',', 1)), theirs[i].substr(theirs[i].find(',', 1))) << i;
    }
}

// A core of the site below: its clock minute after 07:00, the magnetic
// azimuth of its arrow and the shadow angle in the window's own terms (the
// window's Y is the Sun's azimuth plus that angle less 90).
struct SiteCore {
    int minute = 0;
    double magneticAzimuth = 0;
    double windowShadow = 0;
};

// Eight cores of one site at 45 N 10 E on 2020-07-15 from 07:00 (UTC+2),
// four minutes apart, their arrows 20 + step i degrees, each magnetic
// azimuth the arrow less the model's declination (and 0, 0.2 or 0.4 degree
// as compasses are read), the core at disturbed turned more by a field at
// the outcrop (a hammer's 6 degrees, a dyke's 9), the shadow angles read to
// half a degree.
std::vector<SiteCore> SiteCores(double step, int disturbed = -1, double turned = 9.0) {
    series::ModelDeclinations model;
    std::vector<SiteCore> cores;
    for (int i = 0; i < 8; ++i) {
        convert::ReadingValues v = testing_support::Place(10.0, 45.0, 2020, 7, 15, -2.0);
        v.clock = convert::ClockTime{7, 4 * i, 0};
        v.shadowAngle = 90.0;  // the window's Y is then the Sun's azimuth
        double altitude = 0;
        const convert::ReadingSolution sun = convert::SolveReading(v, altitude);
        const double arrow = 20.0 + step * i;
        const double shadow = std::round(2.0 * series::NormalizeDegrees(arrow - sun.yAngle + 90.0)) / 2.0;
        cores.push_back({4 * i,
                         series::NormalizeDegrees(arrow - *model.At(45.0, 10.0, sun.julianDate) + 0.2 * (i % 3) +
                                                  (i == disturbed ? turned : 0.0)),
                         shadow});
    }
    return cores;
}

// The cores as a field notebook, whose dial is 270 degrees from the
// window's, the shadow angles read on a dial whose degrees run clockwise
// when clockwise is true.
std::string SiteNotebook(bool clockwise, const std::vector<SiteCore>& cores = SiteCores(2.0),
                         const std::string& site = "s1") {
    std::string text = "tab\tAlps\nsample_name\tsite_name\tlat\tlong\tdate\thhmm\tmag_azimuth\tfield_dip\tshadow_angle\n";
    for (std::size_t i = 0; i < cores.size(); ++i) {
        const double shadow = series::NormalizeDegrees(cores[i].windowShadow - 270.0);
        char row[256];
        std::snprintf(row, sizeof row, "%s%c\t%s\t45\t10\t2020-07-15\t07:%02d\t%.1f\t40\t%.1f\n", site.c_str(),
                      static_cast<char>('a' + i), site.c_str(), cores[i].minute, cores[i].magneticAzimuth,
                      clockwise ? series::NormalizeDegrees(-shadow) : shadow);
        text += row;
    }
    return text;
}

// The cores as CSV readings with a compass column.
std::string SiteReadings(bool clockwise, const std::vector<SiteCore>& cores) {
    std::string text = "longitude,latitude,date,time,hours_to_gmt,shadow_angle,compass\n";
    for (const SiteCore& core : cores) {
        char row[256];
        std::snprintf(row, sizeof row, "10,45,2020-07-15,07:%02d,-2,%.1f,%.1f\n", core.minute,
                      clockwise ? series::NormalizeDegrees(-core.windowShadow) : core.windowShadow,
                      core.magneticAzimuth);
        text += row;
    }
    return text;
}

// Where a site's check finds that a dial read the other way round explains
// it, the message names the option that reads it so.
TEST_F(NotebookCalls, ADialReadTheOtherWayRoundNamesTheOption) {
    const std::string clockwise = Write("cw.txt", SiteNotebook(true));
    const std::string counter = Write("ccw.txt", SiteNotebook(false));
    magic::NotebookOptions asIs = Offset("+2"), turned = Offset("+2");
    turned.shadowDial = "clockwise";
    const struct {
        std::string path;
        magic::NotebookOptions options;
        const char* said;  // nullptr: no disagreement
    } cases[] = {
        {clockwise, asIs, "likely the shadow dial read the other way round: give --shadow-dial clockwise"},
        {clockwise, turned, nullptr},
        {counter, asIs, nullptr},
        {counter, turned, "likely the shadow dial read the other way round: give --shadow-dial counterclockwise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.options.shadowDial.value_or("-"));
        const auto reduced = series::ReduceNotebooks({c.path}, c.options);
        ASSERT_EQ(reduced.result.siteSamples.size(), 1u);
        const std::string& text = reduced.result.siteSamples[0].disagreementText;
        if (c.said == nullptr) {
            EXPECT_EQ(text, "");
            continue;
        }
        EXPECT_TRUE(text.ends_with(c.said)) << text;
        EXPECT_NE(std::find(reduced.messages.begin(), reduced.messages.end(), c.path + ":3: " + text),
                  reduced.messages.end());
    }
}

// Cores set every way round the circle, read on a dial that runs the
// other way, give declinations spread round the circle: no mean, so no
// disagreement in degrees, but read the other way round they come together
// at the model's, one compass disturbed at the outcrop left out. The
// message names the option for notebooks and CSV readings alike; cores
// whose shadow angles are merely wrong name nothing.
TEST_F(NotebookCalls, ADialReadTheOtherWayRoundIsNamedWhereTheSiteSpreadsRoundTheCircle) {
    const std::vector<SiteCore> everyWay = SiteCores(47.0, 3);
    std::vector<SiteCore> misread = everyWay;
    for (std::size_t i = 0; i < misread.size(); ++i) {
        misread[i].windowShadow = series::NormalizeDegrees(misread[i].windowShadow + 61.0 * static_cast<double>(i));
    }
    magic::NotebookOptions asIs = Offset("+2"), turned = Offset("+2");
    turned.shadowDial = "clockwise";
    const struct {
        std::string name;
        bool clockwise;
        std::vector<SiteCore> cores;
        magic::NotebookOptions options;
        const char* said;  // nullptr: nothing said of the site
    } cases[] = {
        {"cw", true, everyWay, asIs, "give --shadow-dial clockwise"},
        {"cw", true, everyWay, turned, nullptr},
        {"ccw", false, everyWay, turned, "give --shadow-dial counterclockwise"},
        {"misread", false, misread, asIs, nullptr},
        {"misread", false, misread, turned, nullptr},
    };
    const auto spread = [](const char* site, const char* said) {
        return "site \"" + std::string(site) +
               "\": the lines' declinations spread round the circle; likely the shadow dial read the other way "
               "round: " + said;
    };
    for (const auto& c : cases) {
        const std::string dial = c.options.shadowDial.value_or("counterclockwise");
        SCOPED_TRACE(c.name + " read " + dial);
        const std::string path = Write(c.name + ".txt", SiteNotebook(c.clockwise, c.cores));
        const auto reduced = series::ReduceNotebooks({path}, c.options);
        ASSERT_EQ(reduced.result.siteSamples.size(), 1u);
        const std::string& text = reduced.result.siteSamples[0].disagreementText;
        EXPECT_EQ(text, c.said ? spread("s1", c.said) : "");

        series::RunOptions csv;
        csv.shadowDial = c.options.shadowDial;
        csv.summary = "/dev/null";
        const auto run = RunSeriesOn(SiteReadings(c.clockwise, c.cores), csv);
        EXPECT_EQ(run.status, 0) << run.err;
        if (c.said) {
            EXPECT_NE(run.err.find("<stdin>:2: " + spread("1", c.said) + "\n"), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err.find("shadow dial"), std::string::npos) << run.err;
        }
    }
}

// A magnetic compass read the other way round (360 - b for each bearing b)
// over a few minutes, while the Sun's azimuth barely moves, spreads a
// site's lines just as a dial read the other way round does, and mirroring
// the dial brings them together too, near the model's: the dial is not
// named, for the compass fits as well. With the bearings mended the sites
// agree with the model and nothing is said of them.
TEST_F(NotebookCalls, ACompassReadTheOtherWayRoundIsNotTakenForTheDial) {
    const std::vector<std::array<const char*, 4>> lines = {
        {"T480", "08:00:00", "153.0", "208.0"}, {"T480", "08:01:00", "171.0", "190.0"},
        {"T480", "08:02:00", "280.0", "80.5"},  {"T480", "08:03:00", "1.0", "359.5"},
        {"T480", "08:04:00", "19.5", "340.5"},  {"T480", "08:05:00", "45.5", "314.5"},
        {"T483", "08:03:00", "45.0", "315.5"},  {"T483", "08:04:00", "24.5", "335.5"},
        {"T483", "08:05:00", "350.5", "9.5"},   {"T483", "08:06:00", "307.0", "52.5"},
        {"T483", "08:07:00", "30.5", "329.0"},  {"T483", "08:08:00", "179.5", "179.5"},
    };
    for (const bool mended : {false, true}) {
        SCOPED_TRACE(mended ? "bearings mended" : "bearings as read");
        std::string csv = "site,date,time,hours_to_gmt,longitude,latitude,shadow_angle,compass\n";
        for (const auto& [site, time, shadow, compass] : lines) {
            std::string bearing = compass;
            if (mended) {
                bearing.clear();
                series::AppendShortest(bearing, series::NormalizeDegrees(360.0 - std::stod(compass)), ".");
            }
            csv += std::string(site) + ",2025-08-14," + time + ",-2,14.57,68.23," + shadow + "," + bearing + "\n";
        }
        series::RunOptions options;
        options.summary = "/dev/null";
        const auto run = RunSeriesOn(csv, options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("shadow dial"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("disagree") == std::string::npos, mended) << run.err;
    }
}

// A site's check as --summary writes it.
std::string SummaryText(const series::SeriesReport& report) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    {
        series::CsvWriter writer(out, ',');
        series::WriteSummaryRecord(writer, report, ".", true);
    }
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// A site whose readings are those of the reduction before is taken as that
// one checked it: the same check, disagreement, disturbed compasses,
// declinations and rows as a check made afresh, and the rows --magic writes.
TEST_F(NotebookCalls, ASiteCheckedBeforeIsTheCheckMadeAfresh) {
    // A site whose dial was read the other way round, and one whose fifth compass a hammer turned.
    const std::vector<std::string> paths{Write("cw.txt", SiteNotebook(true)), Write("ccw.txt", SiteNotebook(false, SiteCores(2.0, 4, 6.0), "s2"))};
    magic::NotebookOptions site = Offset("+2"), model = Offset("+2"), none = Offset("+2"), convention = Offset("+2");
    site.declination = "site";
    none.declination = "none";
    convention.orientationConvention = "2";
    const magic::NotebookOptions elsewhere = Offset("+3");  // every reading another moment: no site as it was
    for (const magic::NotebookOptions& options : {site, model, convention}) {
        SCOPED_TRACE(options.declination.value_or("model") + " " + options.orientationConvention.value_or("1"));
        series::ReduceNotebooks(paths, elsewhere);
        const series::ReducedNotebooks fresh = series::ReduceNotebooks(paths, options);
        series::ReduceNotebooks(paths, none);  // the same readings, another declination
        const series::ReducedNotebooks again = series::ReduceNotebooks(paths, options);
        EXPECT_EQ(again.status, fresh.status);
        EXPECT_EQ(again.messages, fresh.messages);
        ASSERT_EQ(again.result.sites.size(), 2u);
        ASSERT_EQ(fresh.result.sites.size(), 2u);
        for (std::size_t s = 0; s < 2; ++s) {
            EXPECT_EQ(SummaryText(again.result.sites[s]), SummaryText(fresh.result.sites[s]));
            EXPECT_EQ(again.result.siteSamples[s].disagreementText, fresh.result.siteSamples[s].disagreementText);
        }
        EXPECT_TRUE(again.result.siteSamples[0].disagreementText.ends_with("give --shadow-dial clockwise"))
            << again.result.siteSamples[0].disagreementText;
        ASSERT_EQ(again.result.samples.size(), 16u);
        EXPECT_TRUE(again.result.samples[12].disturbed);
        ASSERT_EQ(again.result.samples.size(), fresh.result.samples.size());
        for (std::size_t i = 0; i < fresh.result.samples.size(); ++i) {
            EXPECT_EQ(again.result.samples[i].declination, fresh.result.samples[i].declination);
            EXPECT_EQ(again.result.samples[i].disturbed, fresh.result.samples[i].disturbed);
            EXPECT_EQ(again.result.samples[i].Records(), fresh.result.samples[i].Records());
        }
        const auto write = series::WriteMagicTables(paths, options, Path("magic"));
        ASSERT_EQ(write.status, 0);
        const std::vector<std::string> table = Lines(Slurp(Path("magic/samples.txt")));
        EXPECT_EQ(Lines(series::SamplesTableRows(again.result, {})),
                  std::vector<std::string>(table.begin() + 1, table.end()));
    }
}

// --shadow-dial takes clockwise or counterclockwise, for CSV readings and
// notebooks alike.
TEST_F(NotebookCalls, AShadowDialOfAnotherValueIsAUsageError) {
    const std::string snake = Write("sr.txt", notebook_examples::kSnakeRiver);
    for (const char* value : {"cw", "Clockwise", "", "anticlockwise"}) {
        SCOPED_TRACE(value);
        magic::NotebookOptions options = Offset("-6");
        options.shadowDial = value;
        const auto write = series::WriteMagicTables({snake}, options, Path("magic"));
        EXPECT_EQ(write.status, 2);
        ASSERT_FALSE(write.messages.empty());
        EXPECT_EQ(write.messages[0], "umbrant-series: --shadow-dial: clockwise or counterclockwise, not \"" +
                                         std::string(value) + "\"");
        EXPECT_FALSE(std::filesystem::exists(Path("magic")));
        series::RunOptions csv;
        csv.shadowDial = value;
        const auto run = RunSeriesOn("longitude,latitude,date,time,hours_to_gmt,shadow_angle\n10,45,2020-07-15,09:00,-2,10\n", csv);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find("--shadow-dial: clockwise or counterclockwise"), std::string::npos) << run.err;
    }
}

}  // namespace

namespace {

// A compass a hammer turned by 6 degrees stands out from its site's: the
// sample is marked, its magnetic azimuth left uncorrected, and the message
// the command says at its line is its own.
TEST_F(NotebookCalls, ADisturbedCompassIsMarkedAndSaidAtItsSample) {
    const std::string notebook = notebook_examples::DisturbedCompassNotebook();
    const std::string path = Write("ridge.txt", notebook);
    const auto reduced = series::ReduceNotebooks({path}, Offset("-7"));
    ASSERT_EQ(reduced.status, 0);
    const magic::NotebookResult& r = reduced.result;
    ASSERT_EQ(r.samples.size(), 6u);
    ASSERT_EQ(r.siteSamples.size(), 1u);
    EXPECT_EQ(r.siteSamples[0].samples, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        const magic::OrientedSample& s = r.samples[i];
        SCOPED_TRACE(s.sample);
        EXPECT_EQ(s.disturbed, i == 4);
        EXPECT_EQ(s.correctedMagAzimuth.has_value(), i != 4);
        if (i == 4) {
            ASSERT_FALSE(s.messages.empty());
            const std::string said = path + ":7: " + s.messages.back().text;
            EXPECT_TRUE(s.messages.back().text.starts_with("compass disturbed: 6.")) << said;
            EXPECT_NE(std::find(reduced.messages.begin(), reduced.messages.end(), said), reduced.messages.end())
                << said;
        }
    }
}

}  // namespace
