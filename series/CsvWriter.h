#pragma once
// Writing CSV records: fields quoted where RFC 4180 requires it, records
// ended with LF, bytes gathered in a block before they are written.

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace series {

// Appends field, in quotes with every quote doubled when it holds the
// delimiter, a quote, a carriage return or a line feed.
void AppendCsvField(std::string& out, std::string_view field, char delimiter);

// Whether AppendCsvField puts field in quotes.
bool NeedsCsvQuotes(std::string_view field, char delimiter);

// A record being written: fields go into one buffer, which is handed to
// the file in blocks.
class CsvWriter {
public:
    // name: the output as messages give it ("--output o.csv").
    CsvWriter(std::FILE* out, char delimiter, std::string name = "standard output")
        : out_(out), delimiter_(delimiter), name_(std::move(name)) {}
    ~CsvWriter() { Flush(); }
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    void Field(std::string_view field) {
        if (!atRecordStart_) {
            buffer_.push_back(delimiter_);
        }
        atRecordStart_ = false;
        AppendCsvField(buffer_, field, delimiter_);
    }
    // Fields already written as CSV, delimiters and all.
    void Raw(std::string_view fields) { BeginPlainField().append(fields); }

    // The buffer to append a field to that needs no quotes: the caller
    // knows it holds no delimiter, quote or line break.
    std::string& BeginPlainField() {
        if (!atRecordStart_) {
            buffer_.push_back(delimiter_);
        }
        atRecordStart_ = false;
        return buffer_;
    }
    void EndRecord() {
        buffer_.push_back('\n');
        atRecordStart_ = true;
        if (buffer_.size() >= kBlock && !Flush()) {
            ThrowFailed();
        }
    }
    // False once a write has failed (a full disk, a closed pipe).
    bool Flush();
    // Throws FileError: the output, and why it could not be written.
    [[noreturn]] void ThrowFailed() const;
    char delimiter() const { return delimiter_; }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    std::FILE* out_;
    char delimiter_;
    std::string buffer_;
    std::string name_;
    bool atRecordStart_ = true;
    bool failed_ = false;
    int error_ = 0;  // errno of the failed write
};

}  // namespace series
