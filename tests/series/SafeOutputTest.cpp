// Texts shown safely in messages, records of bounded length, and outputs
// that replace their files whole or leave them as they were.

#include "series/CsvReader.h"
#include "files/OutputFile.h"
#include "series/SafeText.h"
#include "tests/series/SeriesTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

using testing_support::Slurp;

TEST(Shown, EscapesControlCharactersBidiControlsAndBytesThatAreNoUtf8) {
    struct Row {
        std::string text, shown;
    };
    const Row rows[] = {
        {"plain 10.30.0", "plain 10.30.0"},
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},        // C0: a terminal's title
        {"a\tb\nc\rd", "a\\x09b\\x0Ac\\x0Dd"},
        {"del\x7f", "del\\x7F"},
        {"c1 \xc2\x9b" "31m", "c1 \\xC2\\x9B31m"},          // U+009B, the 8-bit CSI
        {"caf\xc3\xa9 21.6.\xe5\xb9\xb4", "caf\xc3\xa9 21.6.\xe5\xb9\xb4"},  // UTF-8 stays
        {"r\xe9sum\xe9", "r\\xE9sum\\xE9"},                // Latin-1 bytes
        {"\xc0\xaf", "\\xC0\\xAF"},                        // an overlong slash
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},               // a surrogate
        {"cut \xe2\x82", "cut \\xE2\\x82"},                // a sequence cut short
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"evil\xe2\x80\xaevsc.csv", "evil\\u202Evsc.csv"},   // RIGHT-TO-LEFT OVERRIDE
        {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u2066x\\u2069"},   // an isolate, and its end
        {"\xe2\x80\xa9\xe2\x80\x8f", "\xe2\x80\xa9\xe2\x80\x8f"},  // a paragraph mark and RLM stay
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shown);
        EXPECT_EQ(series::Shown(r.text), r.shown);
    }
}

TEST(Shown, CutsAfterTwoHundredCharacters) {
    EXPECT_EQ(series::Shown(std::string(200, 'x')), std::string(200, 'x'));
    EXPECT_EQ(series::Shown(std::string(201, 'x')), std::string(200, 'x') + "...");
    // Characters, not bytes: 200 two-byte letters are kept whole.
    std::string umlauts;
    for (int i = 0; i < 250; ++i) {
        umlauts += "\xc3\xa4";
    }
    EXPECT_EQ(series::Shown(umlauts), umlauts.substr(0, 400) + "...");
    EXPECT_EQ(series::QuotedShown("a\x1b"), "\"a\\x1B\"");
}

std::FILE* Memory(const std::string& text) {
    return fmemopen(const_cast<char*>(text.data()), text.size(), "r");
}

TEST(CsvReader, CutsARecordPastTheLimitAndReadsNoFurther) {
    const std::string text = "a,b\n1,2\n" + std::string(100, 'x') + ",3\n4,5\n";
    std::FILE* in = Memory(text);
    series::CsvReader reader(in, ',', 50);
    series::CsvRecord record;
    ASSERT_TRUE(reader.Next(record));
    ASSERT_TRUE(reader.Next(record));
    EXPECT_FALSE(record.tooLong);
    ASSERT_TRUE(reader.Next(record));
    EXPECT_TRUE(record.tooLong);
    EXPECT_EQ(record.line, 3);
    EXPECT_LE(record[0].size(), 50u);
    std::fclose(in);

    // Quoted fields alike, and a line with no end at all.
    const std::string quoted = "a\n\"" + std::string(100, 'y') + "\"\n";
    in = Memory(quoted);
    series::CsvReader quotedReader(in, ',', 50);
    ASSERT_TRUE(quotedReader.Next(record));
    ASSERT_TRUE(quotedReader.Next(record));
    EXPECT_TRUE(record.tooLong);
    std::fclose(in);
}

// A record of exactly the limit (its line end aside) passes and one byte
// more does not, whatever its quotes, its line end, or where the read block
// (128 KiB) falls in it.
TEST(CsvReader, TheRecordLimitIsExact) {
    const std::string plain = std::string(96, 'x') + ",abc";  // 100 bytes
    const std::string quoted = "\"" + std::string(40, 'q') + "\"\"" + std::string(54, 'q') + "\",x";
    for (const std::string& body : {plain, quoted}) {
        ASSERT_EQ(body.size(), 100u);
        for (const std::string end : {"\n", "\r\n", "\r"}) {
            for (const bool straddles : {false, true}) {
                // Short records before it, so that it begins 60 bytes before
                // the end of the first block, or at the start of the file.
                const std::size_t shortRecords = straddles ? (131072 - 60) / (1 + end.size()) : 0;
                std::string text = "h" + end;
                for (std::size_t i = 1; i < shortRecords; ++i) {
                    text += "p" + end;
                }
                text += body + end + "z" + end;
                for (const std::size_t limit : {std::size_t{100}, std::size_t{99}}) {
                    SCOPED_TRACE((body == plain ? "plain" : "quoted") + std::string(end == "\n" ? " LF" : end == "\r" ? " CR" : " CRLF") +
                                 (straddles ? " across the block" : "") + " limit " + std::to_string(limit));
                    std::FILE* in = Memory(text);
                    series::CsvReader reader(in, ',', limit);
                    series::CsvRecord record;
                    for (std::size_t i = 0; i < std::max<std::size_t>(shortRecords, 1); ++i) {
                        ASSERT_TRUE(reader.Next(record));
                        ASSERT_FALSE(record.tooLong);
                    }
                    ASSERT_TRUE(reader.Next(record));
                    EXPECT_EQ(record.tooLong, limit < 100);
                    if (limit == 100) {
                        EXPECT_EQ(record.size(), 2u);
                        ASSERT_TRUE(reader.Next(record));
                        EXPECT_EQ(record[0], "z");
                    }
                    std::fclose(in);
                }
            }
        }
    }
}

TEST(CsvReader, CountsFieldsPastTheMostItKeeps) {
    std::string line = "x";
    for (std::size_t i = 1; i < series::CsvReader::kMaxFields + 5; ++i) {
        line += ",x";
    }
    const std::string text = "a\n" + line + "\n";
    std::FILE* in = Memory(text);
    series::CsvReader reader(in, ',');
    series::CsvRecord record;
    ASSERT_TRUE(reader.Next(record));
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.size(), series::CsvReader::kMaxFields);
    EXPECT_EQ(record.droppedFields, 5u);
    EXPECT_EQ(record.FieldCount(), series::CsvReader::kMaxFields + 5);
    std::fclose(in);
}

class OutputFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = ::testing::TempDir() + "outputs_" + std::to_string(::getpid());
        ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(OutputFiles, ReplaceTheirTargetOnlyOnCommit) {
    std::ofstream(Path("out.csv")) << "keep\n";
    std::string error;
    {
        const auto target = series::InspectOutput(Path("out.csv"), error);
        ASSERT_TRUE(target) << error;
        EXPECT_EQ(target->kind, series::OutputTarget::Kind::Replace);
        series::OutputFile file(*target);
        ASSERT_TRUE(file.Open(error)) << error;
        std::fputs("half of it\n", file.Stream());
        // Dropped without Commit: an error or an interruption came.
    }
    EXPECT_EQ(Slurp(Path("out.csv")), "keep\n");
    {
        series::OutputFile file(*series::InspectOutput(Path("out.csv"), error));
        ASSERT_TRUE(file.Open(error)) << error;
        std::fputs("whole\n", file.Stream());
        EXPECT_EQ(Slurp(Path("out.csv")), "keep\n");  // until the commit
        ASSERT_TRUE(file.Commit(error)) << error;
    }
    EXPECT_EQ(Slurp(Path("out.csv")), "whole\n");
    // Nothing else is left in the folder.
    EXPECT_EQ(std::system(("test \"$(ls -A " + dir_ + ")\" = out.csv").c_str()), 0);
}

// A file another program appends to while the run writes (a sample file the
// measuring software appends to): looked at again just before it is
// replaced, its appended bytes go into the new file; any other change
// leaves it as it is, and the run's other outputs still take their places.
TEST_F(OutputFiles, AWatchedTargetCarriesWhatWasAppendedAndIsLeftWhenChanged) {
    struct Case {
        const char* what;
        bool carriesAppends;
        std::function<void(const std::string&)> change;
        std::string after;  // the target's bytes after the commit
        std::string why;    // LeftAsItWas
    };
    const auto append = [](const std::string& path) { std::ofstream(path, std::ios::app) << "m2\n"; };
    const Case cases[] = {
        {"unchanged", true, [](const std::string&) {}, "HEAD\nm1\n", ""},
        {"appended to", true, append, "HEAD\nm1\nm2\n", ""},
        {"appended twice", true, [&](const std::string& p) { append(p); append(p); }, "HEAD\nm1\nm2\nm2\n", ""},
        {"only touched", true, [](const std::string& p) { ::utimensat(AT_FDCWD, p.c_str(), nullptr, 0); },
         "HEAD\nm1\n", ""},
        {"appended to where nothing may be", false, append, "head\nm1\nm2\n", "appended to while the run wrote"},
        {"rewritten in place", true, [](const std::string& p) { std::ofstream(p) << "head\nm9\n"; }, "head\nm9\n",
         "rewritten while the run wrote, not only appended to"},
        {"cut short", true, [](const std::string& p) { ::truncate(p.c_str(), 5); }, "head\n",
         "rewritten while the run wrote, not only appended to"},
        {"saved anew", true,
         [](const std::string& p) {
             std::ofstream(p + ".new") << "head\nm1\n";
             std::rename((p + ".new").c_str(), p.c_str());
         },
         "head\nm1\n", "replaced by another file while the run wrote"},
        {"removed", true, [](const std::string& p) { std::remove(p.c_str()); }, "", "removed while the run wrote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("sample"), other = Path("other");
        std::ofstream(path, std::ios::trunc) << "head\nm1\n";
        std::string error;
        std::optional<series::ReadBefore> read = series::ReadWhole(path, 1 << 20, error);
        ASSERT_TRUE(read) << error;
        read->carriesAppends = c.carriesAppends;
        series::OutputFile file(*series::InspectOutput(path, error));
        series::OutputFile second(*series::InspectOutput(other, error));
        ASSERT_TRUE(file.Open(error) && second.Open(error)) << error;
        std::fputs("HEAD\nm1\n", file.Stream());  // a new head, the old bytes after it
        std::fputs("second\n", second.Stream());
        ASSERT_TRUE(file.Finish(error)) << error;
        file.WatchTarget(std::move(*read));
        c.change(path);
        series::OutputFile* const both[] = {&file, &second};
        std::size_t failed = 0;
        ASSERT_TRUE(series::CommitAll(both, error, failed)) << error;
        EXPECT_EQ(file.LeftAsItWas(), c.why);
        EXPECT_EQ(access(path.c_str(), F_OK) == 0 ? Slurp(path) : "", c.after);
        EXPECT_EQ(Slurp(other), "second\n");  // the run's other output goes through
        std::remove(other.c_str());
    }
    // No temporary file is left in the folder (the last case removed the sample).
    EXPECT_EQ(std::system(("test -z \"$(ls -A " + dir_ + ")\"").c_str()), 0);
}

// A watched target that must change with the others (a sample file under
// an old SITE.sam's declination): changed meanwhile, the whole commit fails
// and every output is as it was; appended to, it goes through.
TEST_F(OutputFiles, ATargetThatCannotBeLeftFailsTheWholeCommit) {
    for (const bool rewritten : {true, false}) {
        SCOPED_TRACE(rewritten ? "rewritten" : "appended to");
        const std::string path = Path("sample"), other = Path("other");
        std::ofstream(path, std::ios::trunc) << "head\nm1\n";
        std::ofstream(other, std::ios::trunc) << "keep\n";
        std::string error;
        std::optional<series::ReadBefore> read = series::ReadWhole(path, 1 << 20, error);
        ASSERT_TRUE(read) << error;
        read->carriesAppends = true;
        read->cannotBeLeft = "the others need it";
        series::OutputFile second(*series::InspectOutput(other, error));
        series::OutputFile file(*series::InspectOutput(path, error));
        ASSERT_TRUE(second.Open(error) && file.Open(error)) << error;
        std::fputs("second\n", second.Stream());
        std::fputs("HEAD\nm1\n", file.Stream());
        ASSERT_TRUE(second.Finish(error) && file.Finish(error)) << error;
        file.WatchTarget(std::move(*read));
        if (rewritten) {
            std::ofstream(path) << "head\nm9\n";
        } else {
            std::ofstream(path, std::ios::app) << "m2\n";
        }
        series::OutputFile* const both[] = {&second, &file};  // the other first: exchanged, then put back
        std::size_t failed = 9;
        EXPECT_EQ(series::CommitAll(both, error, failed), !rewritten);
        if (rewritten) {
            EXPECT_EQ(failed, 1u);
            EXPECT_EQ(error, "rewritten while the run wrote, not only appended to, and the others need it");
            EXPECT_EQ(Slurp(path), "head\nm9\n");
            EXPECT_EQ(Slurp(other), "keep\n");
        } else {
            EXPECT_EQ(Slurp(path), "HEAD\nm1\nm2\n");
            EXPECT_EQ(Slurp(other), "second\n");
        }
    }
}

TEST_F(OutputFiles, TellTwoNamesOfOneFileAndRefuseWhatCannotBeReplaced) {
    std::ofstream(Path("a.csv")) << "a\n";
    ASSERT_EQ(::symlink("a.csv", Path("link.csv").c_str()), 0);
    std::string error;
    const auto a = series::InspectOutput(Path("a.csv"), error);
    const auto link = series::InspectOutput(Path("link.csv"), error);
    const auto dotted = series::InspectOutput(dir_ + "/./a.csv", error);
    const auto fresh = series::InspectOutput(Path("new.csv"), error);
    const auto freshDotted = series::InspectOutput(dir_ + "/../" + dir_.substr(dir_.rfind('/') + 1) + "/new.csv", error);
    ASSERT_TRUE(a && link && dotted && fresh && freshDotted) << error;
    EXPECT_TRUE(a->identity.SameAs(link->identity));
    EXPECT_EQ(link->writePath, a->writePath);  // the link stays a link
    EXPECT_TRUE(a->identity.SameAs(dotted->identity));
    EXPECT_TRUE(fresh->identity.SameAs(freshDotted->identity));
    EXPECT_FALSE(fresh->identity.SameAs(a->identity));

    EXPECT_FALSE(series::InspectOutput(dir_, error));
    EXPECT_EQ(error, "a folder, not a file");
    EXPECT_FALSE(series::InspectOutput(Path("no/such.csv"), error));
    EXPECT_FALSE(series::InspectOutput("/dev/full", error));
    EXPECT_EQ(error, "a device or special file: give a file, a FIFO or a terminal");
    const auto null = series::InspectOutput("/dev/null", error);
    ASSERT_TRUE(null);
    EXPECT_EQ(null->kind, series::OutputTarget::Kind::Direct);
}

}  // namespace
