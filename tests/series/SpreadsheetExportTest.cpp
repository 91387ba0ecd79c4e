// Files as a spreadsheet program saves them: the committed exports in
// spreadsheet/ (made by make-exports there), each read as it came under the
// locale it was saved in, give the answers of the same readings typed in
// the window's forms (spreadsheet/expected.csv).

#include "tests/series/SeriesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testing_support::Records;
using testing_support::RunSeriesOn;
using testing_support::SeriesOutput;

const std::filesystem::path kExports = UMBRANT_SPREADSHEET_DIR;

// Each answer column of a row: azimuth, altitude, y, utc.
std::vector<std::string> Answers(const std::vector<std::string>& record, std::size_t first,
                                 const std::string& separator) {
    std::vector<std::string> answers(record.begin() + static_cast<std::ptrdiff_t>(first),
                                     record.begin() + static_cast<std::ptrdiff_t>(first) + 4);
    for (std::string& a : answers) {
        if (const std::size_t at = a.find(separator); separator != "." && at != std::string::npos) {
            a.replace(at, separator.size(), ".");
        }
    }
    return answers;
}

TEST(SpreadsheetExports, GiveTheAnswersOfTheReadingsTypedInTheWindowsForms) {
    const auto expected = Records(testing_support::Slurp((kExports / "expected.csv").string()));
    ASSERT_EQ(expected.size(), 7u);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kExports)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".csv" || name == "expected.csv") {
            continue;
        }
        SCOPED_TRACE(name);
        ++files;
        series::RunOptions options;
        options.localeName = name.substr(0, 5);  // en_US-comma.csv was saved under en_US
        options.inputs = {entry.path().string()};
        const SeriesOutput run = RunSeriesOn("", options);
        EXPECT_EQ(run.status, 0) << run.err;
        // Only the 70-degree warning of the noon reading, counted.
        EXPECT_EQ(run.err, entry.path().string() + ": 1 reading with warnings in the note\n");

        const char delimiter = name.find("tab") != std::string::npos         ? '\t'
                               : name.find("semicolon") != std::string::npos ||
                                         name.find("fractions") != std::string::npos ||
                                         name.starts_with("de_DE-four")
                                   ? ';'
                                   : ',';
        const auto records = Records(run.out, delimiter);
        ASSERT_EQ(records.size(), expected.size());
        const std::size_t first = records[0].size() - 5;  // the answers, then the note
        EXPECT_EQ(records[0][first], "azimuth");
        const std::string separator = name.starts_with("de_DE") || name.starts_with("fr_FR") ? "," : ".";
        for (std::size_t r = 1; r < records.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(records[r][0], expected[r][0]);  // the site, carried through
            EXPECT_EQ(Answers(records[r], first, separator), Answers(expected[r], 1, "."));
        }
    }
    EXPECT_GE(files, 15);
}

// Exports of twenty locales by LibreOffice and Gnumeric (spreadsheet/world,
// made by its make-exports): headers in the locale's language, its own
// dates and times (21-06-01, 21. 6. 2001, 2001년 6월 21일, 10시 30분 0초),
// the west longitude and the offsets negative (with U+2212 where Gnumeric
// shows them so), the offsets in a column headed "time zone", and a totals
// row. Each read as it came under its locale, with no option.
TEST(SpreadsheetExports, ExportsOfTwentyLocalesInTheirOwnLanguages) {
    const auto expected = Records(testing_support::Slurp((kExports / "expected.csv").string()));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kExports / "world")) {
        if (entry.path().extension() != ".csv") {
            continue;
        }
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++files;
        series::RunOptions options;
        options.localeName = name.substr(0, 5);
        options.inputs = {entry.path().string()};
        const SeriesOutput run = RunSeriesOn("", options);
        EXPECT_EQ(run.status, 0) << run.err;
        const auto records = Records(run.out);
        ASSERT_EQ(records.size(), expected.size() + 1);  // and the totals row
        const std::size_t first = records[0].size() - 5;
        EXPECT_EQ(records[0][first], "azimuth");
        const std::string separator = records[1][2].find(',') != std::string::npos ? "," : ".";
        for (std::size_t r = 1; r < expected.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(records[r][0], expected[r][0]);
            EXPECT_EQ(Answers(records[r], first, separator), Answers(expected[r], 1, "."));
        }
        EXPECT_EQ(records.back()[0], "Total");
        EXPECT_EQ(records.back().back(), "not a reading");
    }
    EXPECT_EQ(files, 40);
}

// The answers of the readings themselves, from the README's worked example.
TEST(SpreadsheetExports, ExpectTheWorkedExamplesAnswers) {
    const auto expected = Records(testing_support::Slurp((kExports / "expected.csv").string()));
    ASSERT_GE(expected.size(), 4u);
    EXPECT_EQ(expected[1][3], "55.6");
    EXPECT_EQ(expected[2][3], "310.6");
    EXPECT_EQ(expected[3][3], "100.3");
}

}  // namespace
