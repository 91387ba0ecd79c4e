// Fields in spellings the fast path leaves to the window's conversions (a
// locale's separator, a Unicode minus, a quoted field, a time with a mark
// of the afternoon, a half-hour offset): the reading is reduced to the same
// answers as its plain spelling gives, and the Y is the window's.

#include "SeriesTestSupport.h"

#include "convert/Calculation.h"
#include "convert/FormatSettings.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <string>
#include <vector>

namespace {

using testing_support::Records;
using testing_support::RunSeriesOn;
using testing_support::SeriesOutput;

constexpr const char* kHeader = "longitude,latitude,shadow_angle,year,month,day,time,hours_to_gmt";
constexpr const char* kPlainRow = "-122.2,37.45,45.5,2001,6,21,15.30.0,7";

series::RunOptions InLocale(const char* name) {
    series::RunOptions options;
    options.localeName = name;
    return options;
}

// The azimuth, altitude, Y and UTC of each reading in the output, and the note.
std::vector<std::vector<std::string>> Answers(const SeriesOutput& run, char delimiter) {
    std::vector<std::vector<std::string>> answers;
    const auto records = Records(run.out, delimiter);
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& fields = records[r];
        answers.emplace_back(fields.end() - 5, fields.end());
    }
    return answers;
}

// Every "." of text as separator.
std::string Respelled(std::string text, const std::string& separator) {
    for (std::size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + separator.size())) {
        text.replace(at, 1, separator);
    }
    return text;
}

// The plain reading's answers under the C locale.
std::vector<std::string> PlainAnswers() {
    const SeriesOutput run = RunSeriesOn(std::string(kHeader) + "\n" + kPlainRow + "\n", InLocale("C"));
    EXPECT_EQ(run.status, 0) << run.err;
    return Answers(run, ',').at(0);
}

struct Spelling {
    const char* what;
    const char* row;  // the plain reading, one field spelled otherwise
};

const Spelling kSpellings[] = {
    {"a Unicode minus", "\xE2\x88\x92" "122.2,37.45,45.5,2001,6,21,15.30.0,7"},
    {"a minus sign of the typesetters", "\xE2\x80\x93" "122.2,37.45,45.5,2001,6,21,15.30.0,7"},
    {"quoted fields", "\"-122.2\",37.45,\"45.5\",2001,\"6\",21,\"15.30.0\",7"},
    {"a time marked as afternoon", "-122.2,37.45,45.5,2001,6,21,3.30.0 PM,7"},
    {"a time marked before it", "-122.2,37.45,45.5,2001,6,21,pm 3.30,7"},
    {"a time with colons", "-122.2,37.45,45.5,2001,6,21,15:30:00,7"},
    {"blanks around the reals and the time, before the whole numbers", " -122.2 ,37.45 , 45.5, 2001,6,21, 15.30.0 , 7"},
    {"a plus sign, a leading separator and leading zeros", "-122.2,+37.45,45.50,002001,06,21,15.30.00,+7"},
    {"an exponent", "-1.222e2,3745E-2,45.5,2001,6,21,15.30.0,7"},
    {"a hexadecimal year", "-122.2,37.45,45.5,$7D1,6,21,15.30.0,7"},
};

TEST(UncommonSpellings, GiveThePlainSpellingsAnswers) {
    const std::vector<std::string> plain = PlainAnswers();
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(s.what);
        const SeriesOutput run = RunSeriesOn(std::string(kHeader) + "\n" + s.row + "\n", InLocale("C"));
        EXPECT_EQ(run.status, 0) << run.err;
        const auto answers = Answers(run, ',');
        ASSERT_EQ(answers.size(), 1u) << run.out;
        EXPECT_EQ(answers[0], plain);
    }
}

// A locale's decimal separator: a comma (on the fast path) and the Arabic
// separator U+066B (every real left to the window's conversion), each giving
// the window's Y and the plain reading's answers in that separator.
TEST(UncommonSpellings, ALocalesSeparatorGivesTheSameAnswersInThatSeparator) {
    const std::vector<std::string> plain = PlainAnswers();
    for (const char* localeName : {"de_DE", "ar_EG"}) {
        SCOPED_TRACE(localeName);
        const convert::FormatSettings settings =
            convert::FormatSettingsFromLocale(QLocale(QString::fromLatin1(localeName)));
        const std::string separator = settings.decimalSeparator.toStdString();
        const char delimiter = separator == "," ? ';' : ',';
        std::string header = kHeader;
        std::string row = kPlainRow;
        for (std::string* line : {&header, &row}) {
            for (char& c : *line) {
                c = c == ',' ? delimiter : c;
            }
        }
        // The time keeps its full stops in every locale.
        const std::size_t time = row.find("15.30.0");
        row = Respelled(row.substr(0, time), separator) + "15.30.0" +
              Respelled(row.substr(time + 7), separator);
        const SeriesOutput run = RunSeriesOn(header + "\n" + row + "\n", InLocale(localeName));
        EXPECT_EQ(run.status, 0) << run.err;
        const auto answers = Answers(run, delimiter);
        ASSERT_EQ(answers.size(), 1u) << run.out;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(answers[0][i], Respelled(plain[i], separator));
        }
        EXPECT_EQ(answers[0][3], plain[3]);  // the UTC moment has no decimals

        convert::FieldTexts texts;
        const char* fields[] = {"-122.2", "37.45", "45.5", "2001", "6", "21", "15.30.0", "7"};
        for (int i = 0; i < 8; ++i) {
            texts[static_cast<std::size_t>(i)] =
                QString::fromStdString(i == 6 ? std::string(fields[i]) : Respelled(fields[i], separator));
        }
        EXPECT_EQ(answers[0][2], convert::RunCalculation(texts, settings).answer.toStdString());
    }
}

// Offsets of half an hour, which no whole hours to GMT can write: the UTC
// moment is the local time less the offset, to the minute.
TEST(UncommonSpellings, AHalfHourOffsetMovesTheMomentByHalfAnHour) {
    const std::string header = "longitude,latitude,shadow_angle,date,time,utc_offset\n";
    const SeriesOutput run = RunSeriesOn(header +
                                             "77.2,28.6,45,2001-06-21,10.30.0,+05:30\n"
                                             "77.2,28.6,45,2001-06-21,10.30.0,5.5\n"
                                             "-52.7,47.6,45,2001-06-21,10.30.0,-03:30\n"
                                             "-52.7,47.6,45,2001-06-21,10.30.0,-3.5\n",
                                         InLocale("C"));
    EXPECT_EQ(run.status, 0) << run.err;
    const auto answers = Answers(run, ',');
    ASSERT_EQ(answers.size(), 4u) << run.out;
    EXPECT_EQ(answers[0][3], "2001-06-21T05:00:00Z");
    EXPECT_EQ(answers[2][3], "2001-06-21T14:00:00Z");
    EXPECT_EQ(answers[1], answers[0]);  // decimal hours read as the same offset
    EXPECT_EQ(answers[3], answers[2]);
}

}  // namespace
