#include "series/CsvReader.h"

#include <algorithm>
#include <cstring>

namespace series {
namespace {

constexpr std::size_t kBlockSize = 1 << 17;

bool IsBlank(const std::string& field) {
    for (const char c : field) {
        if (c != ' ' && c != '\t') {
            return false;
        }
    }
    return true;
}

// Whether every field is blank; most records fail at the first byte.
bool AllBlank(const CsvRecord& record) {
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (!IsBlank(record[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

CsvReader::CsvReader(std::FILE* in, char delimiter, std::size_t maxRecordBytes)
    : in_(in), delimiter_(delimiter), maxRecordBytes_(maxRecordBytes), buffer_(kBlockSize) {}

bool CsvReader::Fill() {
    if (failed_) {
        return false;
    }
    const std::size_t n = std::fread(buffer_.data(), 1, buffer_.size(), in_);
    if (n == 0) {
        failed_ = std::ferror(in_) != 0;
        return false;
    }
    pos_ = buffer_.data();
    end_ = pos_ + n;
    if (atStart_) {
        atStart_ = false;
        // A byte-order mark is no part of the first field. (A file that ends
        // inside one is too short to hold a header anyway.)
        if (n >= 3 && std::string_view(pos_, 3) == "\xEF\xBB\xBF") {
            pos_ += 3;
        }
    }
    return true;
}

std::string_view CsvReader::Start() {
    if (pos_ == nullptr) {
        Fill();
    }
    return pos_ == nullptr ? std::string_view() : std::string_view(pos_, static_cast<std::size_t>(end_ - pos_));
}

bool CsvReader::Next(CsvRecord& record) {
    for (;;) {
        if (Peek() == kEnd) {
            return false;
        }
        bool blank = false;
        if (!loneCr_ && ReadPlainLine(record, blank)) {
            if (!blank) {
                return true;
            }
            continue;
        }
        record.plain = false;
        if (!ReadRecord(record)) {
            return true;
        }
    }
}

// The common case on a fast path: a whole line in the block, without a quote
// or a carriage return other than that of its CRLF. Splits it as ReadRecord
// would; false, having read nothing, for any other line.
bool CsvReader::ReadPlainLine(CsvRecord& record, bool& blank) {
    const char* begin = pos_;
    const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', end_ - begin));
    if (newline == nullptr) {
        return false;
    }
    const char* lineEnd = newline;
    if (lineEnd != begin && lineEnd[-1] == '\r') {
        --lineEnd;
    }
    const std::size_t length = static_cast<std::size_t>(lineEnd - begin);
    if (length > maxRecordBytes_ || std::memchr(begin, '"', length) != nullptr ||
        std::memchr(begin, '\r', length) != nullptr) {
        return false;
    }
    record.Clear();
    record.line = line_++;
    record.unterminatedQuote = false;
    record.tooLong = false;
    record.plain = true;
    record.plainText.clear();
    record.plainText.append(begin, length);
    // Where each field starts; past kMaxFields the fields are split into
    // strings as ReadRecord keeps them (the last kept one reused).
    starts_.clear();
    starts_.push_back(0);
    const char* field = begin;
    for (;;) {
        const auto* next = static_cast<const char*>(
            std::memchr(field, delimiter_, static_cast<std::size_t>(lineEnd - field)));
        const char* fieldEnd = next == nullptr ? lineEnd : next;
        starts_.push_back(static_cast<std::size_t>(fieldEnd - begin) + 1);
        if (next == nullptr) {
            break;
        }
        field = next + 1;
    }
    if (starts_.size() - 1 <= kMaxFields) {
        record.SetLineFields(starts_);
        // A line of blanks, tabs and delimiters alone has blank fields only.
        blank = std::all_of(begin, lineEnd, [this](char c) { return c == ' ' || c == '\t' || c == delimiter_; });
    } else {
        for (std::size_t i = 0; i + 1 < starts_.size(); ++i) {
            record.AddField(kMaxFields).append(begin + starts_[i], starts_[i + 1] - 1 - starts_[i]);
        }
        blank = AllBlank(record);
    }
    pos_ = newline + 1;
    return true;
}

// A field is quoted when its first byte is a quote. After the closing quote
// the field goes on unquoted: RFC 4180 allows nothing there, and keeping the
// bytes loses nothing.
// Gives true for a blank line: unquoted fields of blanks and tabs at most.
bool CsvReader::ReadRecord(CsvRecord& record) {
    record.Clear();
    record.line = line_;
    record.unterminatedQuote = false;
    record.tooLong = false;
    std::string* field = &record.AddField(kMaxFields);
    bool fieldStart = true;
    bool quoted = false;  // a line holding "" is a record, not a blank line
    std::size_t bytes = 0;  // of the record so far
    const auto over = [&](std::size_t more) {
        bytes += more;
        if (bytes > maxRecordBytes_) {
            record.tooLong = true;
        }
        return record.tooLong;
    };
    for (;;) {
        int c = Get();
        if (c == kEnd) {
            break;
        }
        // The line end is not the record's: a record of exactly the limit passes.
        if (c == '\n') {
            ++line_;
            break;
        }
        if (c == '\r') {
            if (Peek() == '\n') {
                Get();
            } else {
                loneCr_ = true;
            }
            ++line_;
            break;
        }
        if (over(1)) {
            return false;
        }
        if (c == '"' && fieldStart) {
            fieldStart = false;
            quoted = true;
            for (;;) {
                c = Get();
                if (c == kEnd) {
                    record.unterminatedQuote = true;
                    return false;
                }
                if (over(1)) {
                    return false;
                }
                if (c == '"') {
                    if (Peek() != '"') {
                        break;
                    }
                    Get();
                    if (over(1)) {
                        return false;
                    }
                } else if (c == '\n' || (c == '\r' && Peek() != '\n')) {
                    ++line_;
                }
                field->push_back(static_cast<char>(c));
            }
            continue;
        }
        if (c == delimiter_) {
            field = &record.AddField(kMaxFields);
            fieldStart = true;
            continue;
        }
        fieldStart = false;
        field->push_back(static_cast<char>(c));
        // The rest of a plain field, in one piece where the block holds it.
        const char* plain = pos_;
        while (plain != end_ && *plain != delimiter_ && *plain != '\n' && *plain != '\r' &&
               *plain != '"') {
            ++plain;
        }
        const auto run = static_cast<std::size_t>(plain - pos_);
        if (over(run)) {
            return false;
        }
        field->append(pos_, plain);
        pos_ = plain;
    }
    return !quoted && AllBlank(record);
}

}  // namespace series
