#pragma once
// Records of a CSV file as RFC 4180 writes them: fields split at the
// delimiter, quoted fields with "" for a quote and with delimiters and line
// breaks inside, LF, CRLF or lone CR line ends, a UTF-8 byte-order mark
// skipped at the start. Reads in blocks, so memory stays the same however
// long the file is.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace series {

// One record's fields, as UTF-8 bytes with the quoting undone. The strings
// are reused from record to record. A plain record's fields stay where
// they stand in its line until a string of one is asked for: View reads
// them without a copy.
class CsvRecord {
public:
    std::size_t size() const { return count_; }
    const std::string& operator[](std::size_t i) const {
        if (inLine_) {
            SplitLine();
        }
        return fields_[i];
    }
    [[gnu::always_inline]] std::string_view View(std::size_t i) const {
        if (inLine_) {
            // starts_ holds offsets within plainText, each field's end the next start less one.
            return std::string_view(plainText.data() + starts_[i], starts_[i + 1] - 1 - starts_[i]);
        }
        return fields_[i];
    }
    std::vector<std::string> ToVector() const {
        if (inLine_) {
            SplitLine();
        }
        return {fields_.begin(), fields_.begin() + static_cast<std::ptrdiff_t>(count_)};
    }

    std::int64_t line = 0;           // the physical line the record starts on, from 1
    bool unterminatedQuote = false;  // the file ended inside a quoted field
    bool tooLong = false;            // longer than the reader's limit: cut there, the rest unread
    std::size_t droppedFields = 0;   // fields past the reader's limit, counted but not kept
    std::size_t FieldCount() const { return count_ + droppedFields; }
    // A record on one line without quotes or carriage returns: its fields
    // need no quoting, and plainText is the line as it stood (no line end),
    // where it stands in the reader's block: valid until the reader reads on.
    bool plain = false;
    std::string_view plainText;

    void Clear() {
        count_ = 0;
        droppedFields = 0;
        inLine_ = false;
    }
    // The count fields of plainText, each ending at a delimiter or at the
    // end: field i starts at starts[i], and the next at starts[i + 1] (one
    // past the end for the last). At most kMaxFields of CsvReader.
    void SetLineFields(std::vector<std::size_t>& starts, std::size_t count) {
        count_ = count;
        starts_.swap(starts);
        inLine_ = true;
    }
    // A field to fill; past maxFields kept, the last one again, emptied.
    std::string& AddField(std::size_t maxFields) {
        if (count_ == maxFields) {
            ++droppedFields;
            std::string& last = fields_[count_ - 1];
            last.clear();
            return last;
        }
        if (count_ == fields_.size()) {
            fields_.emplace_back();
        }
        std::string& field = fields_[count_++];
        field.clear();
        return field;
    }

private:
    // The strings of the fields of the line, made once they are asked for
    // (while the line is still in the reader's block).
    void SplitLine() const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (i == fields_.size()) {
                fields_.emplace_back();
            }
            fields_[i].assign(View(i));
        }
        inLine_ = false;
    }

    mutable std::vector<std::string> fields_;
    std::size_t count_ = 0;
    std::vector<std::size_t> starts_;
    mutable bool inLine_ = false;  // the fields are in plainText at starts_, not yet in fields_
};

class CsvReader {
public:
    static constexpr std::size_t kDefaultMaxRecordBytes = std::size_t{16} << 20;
    static constexpr std::size_t kMaxFields = 10001;  // a header may have 10,000

    // Reads from in, which stays the caller's. A record of more than
    // maxRecordBytes bytes is cut there and marked tooLong, so memory
    // stays bounded whatever the file holds.
    CsvReader(std::FILE* in, char delimiter, std::size_t maxRecordBytes = kDefaultMaxRecordBytes);

    // The next record; false at the end of the file or on a read error.
    // Blank lines (nothing, or only blanks and tabs) are no records, and
    // neither are lines of empty fields alone (",,,," as spreadsheets leave).
    // A plain record's fields are read from the block: before the next call.
    bool Next(CsvRecord& record);

    // The start of the file, before any record is read (at most a block):
    // to choose the delimiter by.
    std::string_view Start();
    void SetDelimiter(char delimiter) { delimiter_ = delimiter; }
    char delimiter() const { return delimiter_; }
    std::size_t MaxRecordBytes() const { return maxRecordBytes_; }

    // Whether the file has nothing left after the last record read.
    bool AtEnd() { return Peek() == kEnd; }

    bool ReadFailed() const { return failed_; }
    std::int64_t LinesRead() const { return line_ - 1; }

private:
    static constexpr int kEnd = -1;
    int Get() {
        if (pos_ == end_ && !Fill()) {
            return kEnd;
        }
        return static_cast<unsigned char>(*pos_++);
    }
    int Peek() {
        if (pos_ == end_ && !Fill()) {
            return kEnd;
        }
        return static_cast<unsigned char>(*pos_);
    }
    bool Fill();
    bool ReadRecord(CsvRecord& record);
    bool ReadPlainLine(CsvRecord& record, bool& blank);
    // The field starts of a plain line, swapped with the record's; only
    // grows, so most lines write their starts without a check of each.
    std::vector<std::size_t> starts_;

    std::FILE* in_;
    char delimiter_;
    std::size_t maxRecordBytes_;
    std::vector<char> buffer_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    std::int64_t line_ = 1;
    bool atStart_ = true;
    bool failed_ = false;
    bool loneCr_ = false;  // lines end in CR alone: no fast path
};

}  // namespace series
