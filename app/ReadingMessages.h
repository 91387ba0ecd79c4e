#pragma once
// The messages of a file's bad readings, as umbrant-series gives them on
// standard error and the window shows them for a file it opens.

#include "series/CsvReader.h"
#include "series/RowReduction.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace series {

// The bad readings of a file said on standard error: the first
// kMaxBadLines, then a count of the rest; the first bad value of each column
// followed once by the forms that column takes.
class BadReadingMessages {
public:
    static constexpr std::int64_t kMaxBadLines = 20;

    BadReadingMessages(std::FILE* err, const TextForms& forms) : err_(err), forms_(forms) {}

    void StartFile(const std::string& name) {
        name_ = name;
        said_ = 0;
        unsaid_ = 0;
        hinted_ = 0;
        noReadings_ = 0;
    }

    void Say(const CsvRecord& record, const RowResult& result, RowReducer& reducer) {
        if (said_ == kMaxBadLines) {
            ++unsaid_;
            return;
        }
        ++said_;
        std::fprintf(err_, "%s:%lld: %s\n", name_.c_str(), static_cast<long long>(record.line),
                     reducer.Message(record).c_str());
        for (int c = 0; c < kColumnCount; ++c) {
            const std::uint32_t bit = 1u << c;
            if ((result.badColumns & bit) != 0 && (hinted_ & bit) == 0) {
                hinted_ |= bit;
                std::fprintf(err_, "%s:%lld: %s\n", name_.c_str(), static_cast<long long>(record.line),
                             AcceptedForms(static_cast<Column>(c), forms_).c_str());
            }
        }
    }

    // A totals row or a remark: one message, counted apart from the bad
    // readings; the run's status stays as it is.
    void SayNoReading(const CsvRecord& record) {
        if (noReadings_++ < kMaxBadLines) {
            std::fprintf(err_, "%s:%lld: not a reading (no time, and most of the reading's fields empty): "
                               "passed through\n",
                         name_.c_str(), static_cast<long long>(record.line));
        }
    }

    void EndFile() {
        if (unsaid_ > 0) {
            std::fprintf(err_, "%s: %lld more reading%s not reduced, each named in the note column\n",
                         name_.c_str(), static_cast<long long>(unsaid_), unsaid_ == 1 ? "" : "s");
        }
        if (noReadings_ > kMaxBadLines) {
            std::fprintf(err_, "%s: %lld more rows that are no reading passed through\n", name_.c_str(),
                         static_cast<long long>(noReadings_ - kMaxBadLines));
        }
    }

private:
    std::FILE* err_;
    const TextForms& forms_;
    std::string name_;
    std::int64_t said_ = 0, unsaid_ = 0, noReadings_ = 0;
    std::uint32_t hinted_ = 0;  // columns whose forms were said
};

}  // namespace series
