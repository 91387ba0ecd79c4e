#include "series/CsvReader.h"
#include "series/CsvWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Read {
    std::vector<std::string> fields;
    std::int64_t line;
    bool unterminated;
};

std::vector<Read> ReadAll(const std::string& text, char delimiter = ',') {
    std::FILE* in = text.empty() ? std::tmpfile()
                                 : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    series::CsvReader reader(in, delimiter);
    series::CsvRecord record;
    std::vector<Read> out;
    while (reader.Next(record)) {
        // The fields read in place, before any is made a string, are the strings.
        std::vector<std::string> viewed;
        for (std::size_t i = 0; i < record.size(); ++i) {
            viewed.emplace_back(record.View(i));
        }
        out.push_back({record.ToVector(), record.line, record.unterminatedQuote});
        EXPECT_EQ(viewed, out.back().fields);
    }
    std::fclose(in);
    return out;
}

using Fields = std::vector<std::string>;

TEST(CsvReader, SplitsQuotedFieldsAsRfc4180) {
    const auto r = ReadAll("a,\"b,c\",\"say \"\"hi\"\"\",\"two\nlines\",\n\"\",x\"y,\"z\"w\n");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].fields, (Fields{"a", "b,c", "say \"hi\"", "two\nlines", ""}));
    // An empty quoted field; a quote inside a plain field and text after a
    // closing quote are kept as they are.
    EXPECT_EQ(r[1].fields, (Fields{"", "x\"y", "zw"}));
    EXPECT_EQ(r[1].line, 3);  // the quoted line break counts as a physical line
}

TEST(CsvReader, TakesCrlfAndAByteOrderMarkAndSkipsBlankLines) {
    const auto r = ReadAll("\xEF\xBB\xBFh1,h2\r\n\r\n1,2\r\n  \n\t\n3,\"4\r\n5\"\r\n6,7");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].fields, (Fields{"h1", "h2"}));
    EXPECT_EQ(r[1].fields, (Fields{"1", "2"}));
    EXPECT_EQ(r[1].line, 3);
    EXPECT_EQ(r[2].fields, (Fields{"3", "4\r\n5"}));
    EXPECT_EQ(r[2].line, 6);
    EXPECT_EQ(r[3].fields, (Fields{"6", "7"}));  // no line end at the end of the file
    EXPECT_EQ(r[3].line, 8);
}

TEST(CsvReader, KeepsALineOfAnEmptyQuotedFieldAndEndsALineAtALoneCarriageReturn) {
    const auto r = ReadAll("\"\"\na\rb,c\n");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].fields, (Fields{""}));
    EXPECT_EQ(r[1].fields, (Fields{"a"}));
    EXPECT_EQ(r[2].fields, (Fields{"b", "c"}));
    EXPECT_EQ(r[2].line, 3);
}

// Old spreadsheet exports end their lines in CR alone; a quoted CR stays.
TEST(CsvReader, ReadsAFileOfCarriageReturnLineEnds) {
    const auto r = ReadAll("h1,h2\r1,2\r\r3,\"4\r5\"\r6,7");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1].fields, (Fields{"1", "2"}));
    EXPECT_EQ(r[1].line, 2);
    EXPECT_EQ(r[2].fields, (Fields{"3", "4\r5"}));
    EXPECT_EQ(r[2].line, 4);
    EXPECT_EQ(r[3].fields, (Fields{"6", "7"}));
    EXPECT_EQ(r[3].line, 6);
}

// Spreadsheets leave ",,,," below the data: no readings there.
TEST(CsvReader, SkipsRecordsOfEmptyFieldsAlone) {
    const auto r = ReadAll("a,b,c\n,,\n1,,3\n , ,\t\n\"\",,\n,,\r\n");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].fields, (Fields{"1", "", "3"}));
    EXPECT_EQ(r[2].fields, (Fields{"", "", ""}));  // a quoted field is written on purpose
    EXPECT_EQ(r[2].line, 5);
}

TEST(CsvReader, MarksAQuoteLeftOpenAtTheEnd) {
    const auto r = ReadAll("a,b\n1,\"open\n2,3\n");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[1].unterminated);
    EXPECT_EQ(r[1].fields, (Fields{"1", "open\n2,3\n"}));
}

TEST(CsvReader, ReadsAnEmptyFileAsNoRecords) {
    EXPECT_TRUE(ReadAll("").empty());
    EXPECT_TRUE(ReadAll("\n\n").empty());
}

TEST(CsvReader, ReadsRecordsAcrossBlockBoundaries) {
    // Records longer than a read block, and quoted fields split by it.
    std::string text;
    std::vector<std::string> want;
    for (int i = 0; i < 3000; ++i) {
        const std::string long_field(i * 7 % 400, static_cast<char>('a' + i % 26));
        text += std::to_string(i) + ",\"" + long_field + "\"\"x\"," + long_field + "\n";
        want.push_back(long_field);
    }
    const auto r = ReadAll(text);
    ASSERT_EQ(r.size(), 3000u);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(r[i].fields, (Fields{std::to_string(i), want[i] + "\"x", want[i]})) << i;
        ASSERT_EQ(r[i].line, i + 1);
    }
}

TEST(CsvReader, SplitsEveryPlacementOfDelimitersQuotesAndLineEnds) {
    // Lines of every length up to a few dozen bytes, delimiters anywhere
    // (runs of them, at the start and end, past 16 in a row), some fields
    // quoted, LF and CRLF ends, over many read blocks: each record as the
    // plain split of its line gives it.
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (const char delimiter : {',', ';', '\t'}) {
        std::string text;
        std::vector<Read> want;
        const std::string alphabet = std::string("ab7.- ") + delimiter + delimiter;
        for (std::int64_t line = 1; line <= 20000; ++line) {
            Fields fields(1);
            std::string row;
            bool quoted = false;
            const std::uint32_t length = next(3) == 0 ? next(80) : next(24);
            for (std::uint32_t i = 0; i < length; ++i) {
                const bool fieldStart = row.empty() || row.back() == delimiter;
                if (fieldStart && next(12) == 0) {
                    // A whole quoted field, with the delimiter inside.
                    const std::string inside = std::string("q") + delimiter + "q";
                    row += "\"" + inside + "\"";
                    fields.back() += inside;
                    quoted = true;
                    continue;
                }
                const char c = fieldStart || row.back() != '"' ? alphabet[next(alphabet.size())] : delimiter;
                row.push_back(c);
                if (c == delimiter) {
                    fields.emplace_back();
                } else {
                    fields.back().push_back(c);
                }
            }
            text += row + (next(4) == 0 ? "\r\n" : "\n");
            const bool blank = std::all_of(fields.begin(), fields.end(), [](const std::string& f) {
                return f.find_first_not_of(" \t") == std::string::npos;
            });
            if (quoted || !blank) {
                want.push_back({fields, line, false});
            }
        }
        const auto r = ReadAll(text, delimiter);
        ASSERT_EQ(r.size(), want.size());
        for (std::size_t i = 0; i < r.size(); ++i) {
            ASSERT_EQ(r[i].fields, want[i].fields) << "record " << i;
            ASSERT_EQ(r[i].line, want[i].line) << "record " << i;
        }
    }
}

TEST(CsvReader, EndsAPlainScanAtAQuoteOrCarriageReturnPastTheFirst16Bytes) {
    const std::string head = "0123456789,abcdefghij,";  // 22 bytes: the stop lies in the second chunk
    const auto r = ReadAll(head + "\"x,y\"\n" + head + "a\rb\n" + head + "end\r\n");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].fields, (Fields{"0123456789", "abcdefghij", "x,y"}));
    EXPECT_EQ(r[1].fields, (Fields{"0123456789", "abcdefghij", "a"}));  // a lone CR ends the line
    EXPECT_EQ(r[2].fields, (Fields{"b"}));
    EXPECT_EQ(r[3].fields, (Fields{"0123456789", "abcdefghij", "end"}));
    EXPECT_EQ(r[3].line, 4);
}

TEST(CsvWriter, QuotesOnlyWhereNeeded) {
    struct Row {
        const char* field;
        char delimiter;
        const char* written;
    };
    const Row rows[] = {
        {"plain", ',', "plain"},       {" blanks ", ',', " blanks "}, {"a,b", ',', "\"a,b\""},
        {"a,b", ';', "a,b"},           {"a;b", ';', "\"a;b\""},       {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"two\nlines", ',', "\"two\nlines\""}, {"cr\r", ',', "\"cr\r\""}, {"", ',', ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        std::string out;
        series::AppendCsvField(out, r.field, r.delimiter);
        EXPECT_EQ(out, r.written);
        EXPECT_EQ(series::NeedsCsvQuotes(r.field, r.delimiter), out != r.field);
    }
}

TEST(CsvRoundTrip, ReadsBackWhatItWrites) {
    const Fields fields = {"", "a", "b,c", "\"", "x\ny", "\r\n", " ", "tab\there"};
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text.push_back(',');
        series::AppendCsvField(text, fields[i], ',');
    }
    text.push_back('\n');
    const auto r = ReadAll(text);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].fields, fields);
}

}  // namespace
