/*
 * Turns fields into CSV text in a buffer and hands that buffer to the C stream, keeping the first
 * failure so that later flushes write nothing and the error can still be thrown with its cause.
 */
#include "series/CsvWriter.h"

#include "series/RunErrors.h"

#include <cerrno>
#include <cstring>

namespace series {

bool NeedsCsvQuotes(std::string_view field, char delimiter) {
    for (const char c : field) {
        if (c == delimiter || c == '"' || c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

void AppendCsvField(std::string& out, std::string_view field, char delimiter) {
    if (!NeedsCsvQuotes(field, delimiter)) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

bool CsvWriter::Flush() {
    if (!buffer_.empty() && !failed_) {
        failed_ = std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size();
        error_ = failed_ ? errno : 0;
    }
    // The bytes go even when the write failed: the destructor flushes again after EndRecord has
    // thrown, and must find nothing to write.
    buffer_.clear();
    if (!failed_) {
        failed_ = std::fflush(out_) != 0;
        error_ = failed_ ? errno : 0;
    }
    return !failed_;
}

void CsvWriter::ThrowFailed() const {
    throw FileError(name_ + ": cannot be written: " + (error_ != 0 ? std::strerror(error_) : "a write failed"));
}

}  // namespace series
