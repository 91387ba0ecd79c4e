#include "series/CsvReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace series {
namespace {

constexpr std::size_t kBlockSize = 1 << 17;
// A plain line is scanned 16 bytes at a time; the block has room for a
// last chunk that starts before its end (the bytes past the end unread).
constexpr std::size_t kChunk = 16;

// One bit for each of a chunk's 16 bytes that stops a plain line's scan (a
// line feed, a quote, a carriage return), and one for each delimiter.
struct ChunkBits {
    unsigned stops;
    unsigned delimiters;
};

ChunkBits Classify(const char* chunk, char delimiter) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    return {static_cast<unsigned>(_mm_movemask_epi8(stops)),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(delimiter))))};
#else
    ChunkBits bits{0, 0};
    for (unsigned i = 0; i < kChunk; ++i) {
        const char c = chunk[i];
        bits.stops |= static_cast<unsigned>(c == '\n' || c == '"' || c == '\r') << i;
        bits.delimiters |= static_cast<unsigned>(c == delimiter) << i;
    }
    return bits;
#endif
}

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
    : in_(in), delimiter_(delimiter), maxRecordBytes_(maxRecordBytes), buffer_(kBlockSize + kChunk) {}

bool CsvReader::Fill() {
    if (failed_) {
        return false;
    }
    const std::size_t n = std::fread(buffer_.data(), 1, kBlockSize, in_);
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
    const char* const begin = pos_;
    // Where each field starts, found in one pass with the line's end;
    // past kMaxFields the fields are split into strings as ReadRecord keeps
    // them (the last kept one reused).
    std::size_t found = 0;  // field starts in starts_, with room for a chunk's and the end
    const auto makeRoom = [&] {
        if (starts_.size() < found + kChunk + 1) {
            starts_.resize(found + kChunk + 1);
        }
    };
    makeRoom();
    starts_[found++] = 0;
    const char* stop = nullptr;  // the first line feed, quote or carriage return
    for (const char* chunk = begin; stop == nullptr && chunk < end_; chunk += kChunk) {
        makeRoom();
        ChunkBits bits = Classify(chunk, delimiter_);
        if (const auto left = static_cast<std::size_t>(end_ - chunk); left < kChunk) {
            const unsigned inBlock = (1u << left) - 1;
            bits.stops &= inBlock;
            bits.delimiters &= inBlock;
        }
        if (bits.stops != 0) {
            const int at = std::countr_zero(bits.stops);
            stop = chunk + at;
            bits.delimiters &= (1u << at) - 1;
        }
        for (; bits.delimiters != 0; bits.delimiters &= bits.delimiters - 1) {
            starts_[found++] = static_cast<std::size_t>(chunk - begin) +
                               static_cast<std::size_t>(std::countr_zero(bits.delimiters)) + 1;
        }
    }
    if (stop == nullptr || *stop == '"') {
        return false;
    }
    const char* const lineEnd = stop;
    const char* newline = stop;
    if (*stop == '\r') {
        if (stop + 1 == end_ || stop[1] != '\n') {
            return false;  // a lone CR, or a CR whose LF is in the next block
        }
        newline = stop + 1;
    }
    const std::size_t length = static_cast<std::size_t>(lineEnd - begin);
    if (length > maxRecordBytes_) {
        return false;
    }
    starts_[found++] = length + 1;
    record.Clear();
    record.line = line_++;
    record.unterminatedQuote = false;
    record.tooLong = false;
    record.plain = true;
    record.plainText = std::string_view(begin, length);
    const std::size_t count = found - 1;
    if (count <= kMaxFields) {
        record.SetLineFields(starts_, count);
        // A line of blanks, tabs and delimiters alone has blank fields only.
        blank = std::all_of(begin, lineEnd, [this](char c) { return c == ' ' || c == '\t' || c == delimiter_; });
    } else {
        for (std::size_t i = 0; i < count; ++i) {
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
