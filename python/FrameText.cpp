#include "python/FrameText.h"

#include "series/CsvWriter.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace py = pybind11;

namespace umbrant_python {
namespace {

// One column's cells as text, by kind.
class ColumnCells {
public:
    explicit ColumnCells(const py::handle& column, const std::string& separator) : separator_(separator) {
        const py::tuple parts = py::reinterpret_borrow<py::tuple>(column);
        if (parts.size() != 3) {
            throw std::invalid_argument("a column is (kind, values, missing)");
        }
        kind_ = parts[0].cast<std::string>();
        values_ = py::reinterpret_borrow<py::array>(parts[1]);
        missing_ = parts[2].cast<py::array_t<bool, py::array::c_style | py::array::forcecast>>();
        if (kind_ == "f") {
            floats_ = values_.cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
        } else if (kind_ == "i") {
            integers_ = values_.cast<py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>>();
        } else if (kind_ == "b") {
            bools_ = values_.cast<py::array_t<bool, py::array::c_style | py::array::forcecast>>();
        } else if (kind_ != "o") {
            throw std::invalid_argument("unknown column kind " + kind_);
        }
    }

    py::ssize_t size() const { return missing_.size(); }

    // Cell row as text into cell (cleared first).
    void Text(py::ssize_t row, std::string& cell) const {
        cell.clear();
        if (missing_.data()[row]) {
            return;
        }
        char buffer[64];
        if (kind_ == "f") {
            const double value = floats_.data()[row];
            if (std::isnan(value)) {
                return;
            }
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
            cell.assign(buffer, ec == std::errc() ? end : buffer);
            if (separator_ != ".") {
                const std::size_t point = cell.find('.');
                if (point != std::string::npos) {
                    cell.replace(point, 1, separator_);
                }
            }
        } else if (kind_ == "i") {
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, integers_.data()[row]);
            cell.assign(buffer, ec == std::errc() ? end : buffer);
        } else if (kind_ == "b") {
            cell = bools_.data()[row] ? "True" : "False";
        } else {
            ObjectText(row, cell);
        }
    }

private:
    void ObjectText(py::ssize_t row, std::string& cell) const {
        PyObject* const* objects = static_cast<PyObject* const*>(values_.data());
        PyObject* object = objects[row];
        if (object == nullptr || object == Py_None) {
            return;
        }
        py::object text;
        if (PyUnicode_Check(object)) {
            text = py::reinterpret_borrow<py::object>(object);
        } else {
            text = py::reinterpret_steal<py::object>(PyObject_Str(object));
            if (!text) {
                throw py::error_already_set();
            }
        }
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
        if (utf8 == nullptr) {
            throw py::error_already_set();  // a lone surrogate
        }
        cell.assign(utf8, static_cast<std::size_t>(size));
    }

    std::string separator_;
    std::string kind_;
    py::array values_;
    py::array_t<bool, py::array::c_style | py::array::forcecast> missing_;
    py::array_t<double, py::array::c_style | py::array::forcecast> floats_;
    py::array_t<std::int64_t, py::array::c_style | py::array::forcecast> integers_;
    py::array_t<bool, py::array::c_style | py::array::forcecast> bools_;
};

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

}  // namespace

FrameText MakeFrameText(const std::vector<std::string>& names, const py::list& columns, char delimiter,
                        const std::string& decimalSeparator) {
    if (names.size() != columns.size()) {
        throw std::invalid_argument("as many names as columns");
    }
    std::vector<ColumnCells> cells;
    for (const py::handle column : columns) {
        cells.emplace_back(column, decimalSeparator);
    }
    const py::ssize_t rows = cells.empty() ? 0 : cells.front().size();
    for (const ColumnCells& column : cells) {
        if (column.size() != rows) {
            throw std::invalid_argument("columns of different lengths");
        }
    }
    FrameText frame;
    std::string& text = frame.text;
    for (std::size_t c = 0; c < names.size(); ++c) {
        if (c > 0) {
            text.push_back(delimiter);
        }
        series::AppendCsvField(text, names[c], delimiter);
    }
    text.push_back('\n');
    std::int64_t line = 1 + LineBreaks(text);
    frame.rowLines.reserve(static_cast<std::size_t>(rows));
    std::string cell;
    for (py::ssize_t row = 0; row < rows; ++row) {
        frame.rowLines.push_back(line);
        const std::size_t start = text.size();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) {
                text.push_back(delimiter);
            }
            cells[c].Text(row, cell);
            series::AppendCsvField(text, cell, delimiter);
        }
        text.push_back('\n');
        line += LineBreaks(std::string_view(text).substr(start));
    }
    return frame;
}

}  // namespace umbrant_python
