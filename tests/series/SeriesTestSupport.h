#pragma once
// Runs umbrant-series in the test process: CSV text in, the output, the
// messages and the exit status out.

#include "convert/Reading.h"
#include "series/CsvReader.h"
#include "app/SeriesRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

// A test with a folder of its own for the files a run writes, named after
// the test and removed after it.
class ScratchFolderTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("umbrant-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

// A reading's place, date and offset; the clock and the shadow angle are
// left at zero.
inline convert::ReadingValues Place(double longitude, double latitude, int year, int month, int day,
                                    double hoursToGmt) {
    convert::ReadingValues v;
    v.longitude = longitude;
    v.latitude = latitude;
    v.year = year;
    v.month = month;
    v.day = day;
    v.hoursToGmt = hoursToGmt;
    return v;
}

struct SeriesOutput {
    int status = -1;
    std::string out;
    std::string err;
};

inline SeriesOutput RunSeriesOn(const std::string& input, series::RunOptions options) {
    SeriesOutput result;
    char* outData = nullptr;
    char* errData = nullptr;
    std::size_t outSize = 0, errSize = 0;
    // fmemopen refuses a size of 0: an empty input is an empty temporary file.
    std::FILE* in = input.empty() ? std::tmpfile()
                                  : fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    std::FILE* out = open_memstream(&outData, &outSize);
    std::FILE* err = open_memstream(&errData, &errSize);
    result.status = series::RunSeries(options, {.in = in, .out = out, .err = err, .interrupted = {}});
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    result.out.assign(outData, outSize);
    result.err.assign(errData, errSize);
    std::free(outData);
    std::free(errData);
    return result;
}

// A whole file's bytes.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// The records of a CSV text, quoting undone.
inline std::vector<std::vector<std::string>> Records(const std::string& text, char delimiter = ',') {
    std::vector<std::vector<std::string>> records;
    if (text.empty()) {
        return records;
    }
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    series::CsvReader reader(in, delimiter);
    series::CsvRecord record;
    while (reader.Next(record)) {
        records.push_back(record.ToVector());
    }
    std::fclose(in);
    return records;
}

}  // namespace testing_support
