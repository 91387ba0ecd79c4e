#include "python/FrameText.h"

#include "series/CsvWriter.h"
#include "series/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace py = pybind11;

namespace umbrant_python {
namespace {

// The shortest text that reads back as value, as std::to_chars writes it,
// for the numbers PutShortest leaves: a whole number or one of up to six
// decimals from 1e9 to 1e15, its least count of decimals k whose n / 10^k
// (correctly rounded, as reading the text is) gives value; to_chars itself
// for the rest.
std::string_view ExactShortestText(double value, char (&buffer)[40]) {
    static constexpr double kPowers[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e9 && magnitude < 1e15) {
        for (int k = 0; k < 7; ++k) {
            const double scaled = magnitude * kPowers[k];
            if (scaled >= 4503599627370496.0) {  // 2^52: no longer exact
                break;
            }
            const auto n = static_cast<std::uint64_t>(std::llround(scaled));
            if (static_cast<double>(n) / kPowers[k] != magnitude) {
                continue;
            }
            char digits[24];
            const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
            const std::string_view all(digits, static_cast<std::size_t>(end - digits));  // more than k digits
            char* p = buffer;
            if (value < 0) {
                *p++ = '-';
            }
            p = std::copy(all.begin(), all.end() - k, p);
            if (k > 0) {
                *p++ = '.';
                p = std::copy(all.end() - k, all.end(), p);
            }
            return std::string_view(buffer, static_cast<std::size_t>(p - buffer));
        }
    }
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string_view(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
}

// The shortest text that reads back as value, as std::to_chars writes it,
// with separator for the point, written at p (room for 40 bytes and the
// separator); gives the end.
//
// The common number, read or typed with at most six decimals and below
// 1e9, is written from its millionths: below 1e9 a double's spacing is
// under 1e-6, so at most one text of six decimals or fewer reads back as
// value, and the nearest whole number of millionths is it when
// millionths / 1e6 (correctly rounded, as reading the text is) gives value
// back. Its trailing zeros cut, it is the shortest text. Numbers of more
// decimals, from 1e9 on or below 1e-4 take the exact search below it.
char* PutShortest(char* p, double value, std::string_view separator) {
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e9) {
        const double scaled = magnitude * 1e6;  // below 1e15: whole numbers exact
        const auto millionths = static_cast<std::uint64_t>(scaled + 0.5);
        if (static_cast<double>(millionths) / 1e6 == magnitude) {
            if (value < 0) {
                *p++ = '-';
            }
            p = std::to_chars(p, p + 10, static_cast<std::uint32_t>(millionths / 1'000'000)).ptr;
            auto fraction = static_cast<std::uint32_t>(millionths % 1'000'000);
            if (fraction == 0) {
                return p;
            }
            p = std::copy(separator.begin(), separator.end(), p);
            p = series::PutTwoDigits(p, static_cast<int>(fraction / 10'000));
            p = series::PutTwoDigits(p, static_cast<int>(fraction / 100 % 100));
            p = series::PutTwoDigits(p, static_cast<int>(fraction % 100));
            while (p[-1] == '0') {
                --p;  // the fraction is not zero: a digit other than 0 stops it
            }
            return p;
        }
    }
    char digits[40];
    std::string_view text = ExactShortestText(value, digits);
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) {
        return std::copy(text.begin(), text.end(), p);
    }
    p = std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(point), p);
    p = std::copy(separator.begin(), separator.end(), p);
    return std::copy(text.begin() + static_cast<std::ptrdiff_t>(point) + 1, text.end(), p);
}

// Line breaks as the reader counts them: LF, CRLF, and a lone CR.
std::int64_t LineBreaks(std::string_view text) {
    std::int64_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) > '\r') {
            continue;  // most characters: one comparison
        }
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++breaks;
        }
    }
    return breaks;
}

// Whether every filled cell is a str of ASCII alone (compact: its
// characters follow the object), the common column of texts. If so, its
// characters are copied one cell after another into chars, each cell
// ending at ends[row], while the GIL is held: the rows are then read from
// this copy alone, so a thread that sets a cell of the frame meanwhile
// changes nothing read, and frees nothing being read. longest: the most
// characters of one cell.
bool AsciiOnly(PyObject* const* objects, const bool* missing, std::size_t rows, std::size_t& longest,
               std::string& chars, std::vector<std::uint32_t>& ends) {
    longest = 0;
    ends.reserve(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        if (!missing[row]) {
            PyObject* object = objects[row];
            if (object == nullptr || !PyUnicode_CheckExact(object) || !PyUnicode_IS_COMPACT_ASCII(object)) {
                return false;
            }
            const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(object));
            if (length > std::numeric_limits<std::uint32_t>::max() - chars.size()) {
                return false;  // past what the ends count: read as other texts are
            }
            chars.append(static_cast<const char*>(PyUnicode_DATA(object)), length);
            longest = std::max(longest, length);
        }
        ends.push_back(static_cast<std::uint32_t>(chars.size()));
    }
    return true;
}

}  // namespace

// A str's UTF-8, kept with the frame; the bytes a file read with
// surrogateescape gave back as they were, as text given as CSV has them.
// A lone surrogate of any other kind is no text a file can hold: an error
// that names its cell.
std::string_view FrameColumns::Utf8Of(PyObject* text, const std::string& name, std::size_t row) {
    PyObject* bytes = PyUnicode_AsEncodedString(text, "utf-8", "surrogateescape");
    if (bytes == nullptr) {
        const py::error_already_set error;
        throw py::value_error("column \"" + name + "\" at row position " + std::to_string(row) +
                              ": the text is no Unicode a file can hold (" + error.what() + ")");
    }
    keep_.push_back(py::reinterpret_steal<py::object>(bytes));
    return std::string_view(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
}

namespace {

template <typename T>
py::array_t<T, py::array::c_style | py::array::forcecast> ArrayOf(const py::handle& values) {
    return py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(values);
}

}  // namespace

FrameColumns::FrameColumns(std::vector<std::string> names, const py::list& columns, std::string decimalSeparator)
    : names_(std::move(names)), separator_(std::move(decimalSeparator)) {
    if (names_.size() != columns.size()) {
        throw std::invalid_argument("as many names as columns");
    }
    for (const py::handle item : columns) {
        const py::tuple parts = py::reinterpret_borrow<py::tuple>(item);
        if (!py::isinstance<py::tuple>(item) || parts.size() != 3) {
            throw std::invalid_argument("a column is (kind, values, missing)");
        }
        const std::string kind = parts[0].cast<std::string>();
        const auto missing = ArrayOf<bool>(parts[2]);
        if (!missing || missing.ndim() != 1) {
            throw std::invalid_argument("a column's missing flags are a one-dimensional array");
        }
        const std::size_t rows = static_cast<std::size_t>(missing.size());
        if (columns_.empty()) {
            rows_ = rows;
        } else if (rows != rows_) {
            throw std::invalid_argument("columns of different lengths");
        }
        Column column;
        column.missing = missing.data();
        keep_.push_back(missing);
        py::array values;
        if (kind == "f") {
            const auto a = ArrayOf<double>(parts[1]);
            column.kind = Kind::Floats;
            column.floats = a ? a.data() : nullptr;
            values = a;
        } else if (kind == "i") {
            const auto a = ArrayOf<std::int64_t>(parts[1]);
            column.kind = Kind::Integers;
            column.integers = a ? a.data() : nullptr;
            values = a;
        } else if (kind == "b") {
            const auto a = ArrayOf<bool>(parts[1]);
            column.kind = Kind::Bools;
            column.bools = a ? a.data() : nullptr;
            values = a;
        } else if (kind == "o") {
            values = py::reinterpret_borrow<py::array>(parts[1]);
            if (!py::isinstance<py::array>(parts[1]) || values.dtype().kind() != 'O' ||
                (values.flags() & py::array::c_style) == 0) {
                throw std::invalid_argument("a column of objects is a contiguous numpy array of objects");
            }
        } else {
            throw std::invalid_argument("unknown column kind " + kind);
        }
        if (!values || values.ndim() != 1 || static_cast<std::size_t>(values.size()) != rows) {
            throw std::invalid_argument("a column's values and missing flags are arrays of one length");
        }
        keep_.push_back(values);
        if (kind != "o") {
            mostRowBytes_ += (kind == "b" ? sizeof "False" : kMostNumberBytes) + 1;  // and a delimiter
        }
        if (kind == "o") {
            PyObject* const* objects = static_cast<PyObject* const*>(values.data());
            std::size_t longest = 0;
            if (AsciiOnly(objects, column.missing, rows, longest, column.chars, column.ends)) {
                column.kind = Kind::AsciiTexts;
                mostRowBytes_ += longest + 1;
                columns_.push_back(std::move(column));
                continue;
            }
            column.chars = std::string();  // the ASCII cells before the first other one
            column.ends = std::vector<std::uint32_t>();
            column.texts.resize(rows);
            for (std::size_t row = 0; row < rows; ++row) {
                PyObject* object = objects[row];
                if (column.missing[row] || object == nullptr || object == Py_None) {
                    continue;
                }
                if (!PyUnicode_Check(object)) {
                    keep_.push_back(py::reinterpret_steal<py::object>(PyObject_Str(object)));
                    object = keep_.back().ptr();
                    if (object == nullptr) {
                        throw py::error_already_set();
                    }
                }
                column.texts[row] = Utf8Of(object, names_[columns_.size()], row);
                longest = std::max(longest, column.texts[row].size());
            }
            mostRowBytes_ += longest + 1;
        }
        columns_.push_back(std::move(column));
    }
}

std::string_view FrameColumns::CellText(std::size_t c, std::size_t row, char* room) const {
    const Column& column = columns_[c];
    if (column.missing[row]) {
        return {};
    }
    switch (column.kind) {
    case Kind::Floats: {
        const double value = column.floats[row];
        if (std::isnan(value)) {
            return {};
        }
        return std::string_view(room, static_cast<std::size_t>(PutShortest(room, value, separator_) - room));
    }
    case Kind::Integers: {
        const char* end = std::to_chars(room, room + kMostNumberBytes, column.integers[row]).ptr;  // room enough
        return std::string_view(room, static_cast<std::size_t>(end - room));
    }
    case Kind::Bools:
        return column.bools[row] ? "True" : "False";
    case Kind::AsciiTexts: {
        const std::uint32_t start = row == 0 ? 0 : column.ends[row - 1];
        return std::string_view(column.chars.data() + start, column.ends[row] - start);
    }
    case Kind::Texts:
        return column.texts[row];
    }
    return {};
}

void FrameColumns::Cell(std::size_t c, std::size_t row, std::string& out) const {
    char room[kMostNumberBytes];
    out += CellText(c, row, room);
}

std::string MakeFrameText(const FrameColumns& frame, char delimiter) {
    std::string text, cell;
    const std::size_t count = frame.Names().size();
    for (std::size_t c = 0; c < count; ++c) {
        if (c > 0) {
            text.push_back(delimiter);
        }
        series::AppendCsvField(text, frame.Names()[c], delimiter);
    }
    text.push_back('\n');
    for (std::size_t row = 0; row < frame.Rows(); ++row) {
        for (std::size_t c = 0; c < count; ++c) {
            if (c > 0) {
                text.push_back(delimiter);
            }
            cell.clear();
            frame.Cell(c, row, cell);
            series::AppendCsvField(text, cell, delimiter);
        }
        text.push_back('\n');
    }
    return text;
}

bool FrameRecords::Next(series::CsvRecord& record) {
    const std::size_t count = frame_.Names().size();
    // Past the fields a reader keeps, the last one is refilled, as the
    // reader does, and the rest counted.
    const std::size_t kept = std::min(count, series::CsvReader::kMaxFields);
    if (kept == 0) {
        return false;  // no columns: no records
    }
    // Room for the longest row: its cells one after another, each followed
    // by a delimiter byte, as a line holds them.
    text_.resize(frame_.MostRowBytes());
    starts_.resize(kept + 1);
    while (row_ < frame_.Rows()) {
        const std::size_t row = row_++;
        record.Clear();
        record.line = line_;
        record.plain = false;
        record.unterminatedQuote = false;
        record.tooLong = false;
        // Numbers are written in place, texts copied.
        char* const line = text_.data();
        char* p = line;
        std::size_t bytes = count - 1;  // the delimiters
        bool empty = true;
        for (std::size_t c = 0; c < count; ++c) {
            if (c >= kept) {
                p = line + starts_[kept - 1];
            }
            starts_[std::min(c, kept - 1)] = static_cast<std::size_t>(p - line);
            const std::string_view cell = frame_.CellText(c, row, p);
            if (cell.data() != p && !cell.empty()) {
                std::memcpy(p, cell.data(), cell.size());
            }
            p += cell.size();
            *p++ = ',';  // a field's end; the byte itself is never read
            bytes += cell.size();
            empty = empty && cell.empty();
            if (frame_.MayHoldLineBreaks(c)) {
                line_ += LineBreaks(cell);
            }
        }
        starts_[kept] = static_cast<std::size_t>(p - line);
        record.plainText = std::string_view(line, starts_[kept] - 1);
        record.SetLineFields(starts_, kept);
        starts_.resize(kept + 1);  // the record's vector, swapped for this one
        record.droppedFields = count - kept;
        ++line_;
        if (empty || (count == 1 && record[0].find_first_not_of(" \t") == std::string::npos)) {
            continue;  // a blank line: no record
        }
        record.tooLong = bytes > maxRecordBytes_;
        return true;
    }
    return false;
}

}  // namespace umbrant_python
