#include "python/FrameText.h"

#include "series/CsvWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace py = pybind11;

namespace umbrant_python {
namespace {

// n / 10^decimals written out: "-12.0345" of -120345 and 4.
std::string_view DecimalText(std::int64_t n, int decimals, char (&buffer)[64]) {
    char whole[24];
    const auto [end, ec] = std::to_chars(whole, whole + sizeof whole, static_cast<std::uint64_t>(n < 0 ? -n : n));
    const std::string_view digits(whole, static_cast<std::size_t>(end - whole));
    const auto places = static_cast<std::size_t>(decimals);
    const std::size_t wholeDigits = digits.size() > places ? digits.size() - places : 0;
    char* p = buffer;
    if (n < 0) {
        *p++ = '-';
    }
    if (wholeDigits == 0) {
        *p++ = '0';
    }
    p = std::copy_n(digits.begin(), wholeDigits, p);
    if (places > 0) {
        *p++ = '.';
        p = std::fill_n(p, places - (digits.size() - wholeDigits), '0');
        p = std::copy(digits.begin() + static_cast<std::ptrdiff_t>(wholeDigits), digits.end(), p);
    }
    return std::string_view(buffer, static_cast<std::size_t>(p - buffer));
}

// The shortest text that reads back as value, as std::to_chars writes it,
// for a number of at most six decimals between 1e-4 and 1e15 (readings
// typed or measured); to_chars itself for the rest. n / 10^k is correctly
// rounded, as reading the text is, so the text reads back as value exactly
// when the division gives it, and the least such k is the shortest text.
std::string_view ShortestText(double value, char (&buffer)[64]) {
    static constexpr double kPowers[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e15) {
        // Below 1e9 a double's spacing is under 1e-6, so at most one text of
        // k <= 6 decimals reads back as value, and llround(value * 1e6) is the
        // millionths of the one of 6: the least k is 6 less its trailing zeros.
        int first = 0;
        if (magnitude < 1e9) {
            std::int64_t millionths = std::llround(value * 1e6);
            if (static_cast<double>(millionths) / 1e6 != value) {
                first = 7;  // no text of 6 decimals or fewer
            } else {
                int decimals = 6;
                while (decimals > 0 && millionths % 10 == 0) {
                    millionths /= 10;
                    --decimals;
                }
                return DecimalText(millionths, decimals, buffer);
            }
        }
        for (int k = first; k < 7; ++k) {
            const double scaled = value * kPowers[k];
            if (std::fabs(scaled) >= 4503599627370496.0) {  // 2^52: no longer exact
                break;
            }
            const std::int64_t n = std::llround(scaled);
            if (static_cast<double>(n) / kPowers[k] != value) {
                continue;
            }
            return DecimalText(n, k, buffer);
        }
    }
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string_view(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
}

// Line breaks as the reader counts them: LF, CRLF, and a lone CR.
std::int64_t LineBreaks(std::string_view text) {
    std::int64_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++breaks;
        }
    }
    return breaks;
}

// Whether every filled cell is a str of ASCII alone (compact: its
// characters follow the object), the common column of texts.
bool AsciiOnly(PyObject* const* objects, const bool* missing, std::size_t rows) {
    for (std::size_t row = 0; row < rows; ++row) {
        PyObject* object = objects[row];
        if (!missing[row] && (object == nullptr || !PyUnicode_CheckExact(object) || !PyUnicode_IS_COMPACT_ASCII(object))) {
            return false;
        }
    }
    return true;
}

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
        if (kind == "o") {
            PyObject* const* objects = static_cast<PyObject* const*>(values.data());
            if (AsciiOnly(objects, column.missing, rows)) {
                column.kind = Kind::AsciiTexts;
                column.objects = objects;
                columns_.push_back(std::move(column));
                continue;
            }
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
                Py_ssize_t size = 0;
                const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);  // kept with the string
                if (utf8 == nullptr) {
                    throw py::error_already_set();  // a lone surrogate, say
                }
                column.texts[row] = std::string_view(utf8, static_cast<std::size_t>(size));
            }
        }
        columns_.push_back(std::move(column));
    }
}

void FrameColumns::Cell(std::size_t c, std::size_t row, std::string& out) const {
    const Column& column = columns_[c];
    if (column.missing[row]) {
        return;
    }
    char buffer[64];
    switch (column.kind) {
    case Kind::Floats: {
        const double value = column.floats[row];
        if (std::isnan(value)) {
            return;
        }
        const std::string_view digits = ShortestText(value, buffer);
        const std::size_t point = separator_ == "." ? std::string_view::npos : digits.find('.');
        if (point == std::string_view::npos) {
            out += digits;
        } else {
            out += digits.substr(0, point);
            out += separator_;
            out += digits.substr(point + 1);
        }
        return;
    }
    case Kind::Integers: {
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, column.integers[row]);
        out.append(buffer, ec == std::errc() ? end : buffer);
        return;
    }
    case Kind::Bools:
        out += column.bools[row] ? "True" : "False";
        return;
    case Kind::AsciiTexts: {
        PyObject* text = column.objects[row];  // kept alive by the array; no GIL needed to read it
        out.append(static_cast<const char*>(PyUnicode_DATA(text)), static_cast<std::size_t>(PyUnicode_GET_LENGTH(text)));
        return;
    }
    case Kind::Texts:
        out += column.texts[row];
        return;
    }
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
    while (row_ < frame_.Rows()) {
        const std::size_t row = row_++;
        record.Clear();
        record.line = line_;
        record.plain = false;
        record.unterminatedQuote = false;
        record.tooLong = false;
        std::size_t bytes = count - 1;  // the delimiters
        bool empty = true;
        for (std::size_t c = 0; c < count; ++c) {
            std::string& field = record.AddField(series::CsvReader::kMaxFields);
            frame_.Cell(c, row, field);
            bytes += field.size();
            empty = empty && field.empty();
            if (frame_.MayHoldLineBreaks(c)) {
                line_ += LineBreaks(field);
            }
        }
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
