#pragma once
// A DataFrame's columns as umbrant-series would read the same rows from
// the CSV file pandas writes: numbers in their shortest exact form with the
// run's decimal separator, missing values empty, anything else as str()
// gives it. Read in C++ from the column arrays, so no Python runs per row.

#include "app/ReducedRows.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace umbrant_python {

class FrameColumns {
public:
    // names: the column names; columns: per column a tuple (kind, values,
    // missing) where kind is "f" (float64), "i" (int64), "b" (bool) or "o"
    // (objects), values a one-dimensional numpy array of that kind and
    // missing a bool array of its length (true: the cell is empty). Made
    // with the GIL held; afterwards Cell needs no GIL. Destroy with the GIL.
    FrameColumns(std::vector<std::string> names, const pybind11::list& columns, std::string decimalSeparator);

    const std::vector<std::string>& Names() const { return names_; }
    std::size_t Rows() const { return rows_; }
    // The most bytes a cell of numbers takes.
    static constexpr std::size_t kMostNumberBytes = 64;
    // The text of a cell: a number's written at room (kMostNumberBytes
    // free), any other text where it is kept.
    std::string_view CellText(std::size_t column, std::size_t row, char* room) const;
    // Appends the text of a cell.
    void Cell(std::size_t column, std::size_t row, std::string& out) const;
    // The most bytes a row's cells take, each with a delimiter after it.
    std::size_t MostRowBytes() const { return mostRowBytes_; }
    // Whether a cell of the column can be text with line breaks (numbers never are).
    bool MayHoldLineBreaks(std::size_t column) const { return columns_[column].kind >= Kind::AsciiTexts; }

private:
    std::string_view Utf8Of(PyObject* text, const std::string& name, std::size_t row);

    enum class Kind { Floats, Integers, Bools, AsciiTexts, Texts };  // texts last
    struct Column {
        Kind kind = Kind::Texts;
        const bool* missing = nullptr;
        const double* floats = nullptr;
        const std::int64_t* integers = nullptr;
        const bool* bools = nullptr;
        // A column of plain ASCII str objects alone: their characters are
        // their UTF-8, copied one cell after another; the cell of a row ends
        // at ends[row].
        std::string chars;
        std::vector<std::uint32_t> ends;
        std::vector<std::string_view> texts;  // any other: each str's UTF-8, in bytes kept with the frame
    };
    std::vector<std::string> names_;
    std::string separator_;
    std::size_t rows_ = 0;
    std::size_t mostRowBytes_ = 0;
    std::vector<Column> columns_;
    std::vector<pybind11::object> keep_;  // the arrays and strings the views point into
};

// The CSV text of the columns: the header, then a record per row.
std::string MakeFrameText(const FrameColumns& frame, char delimiter);

// The rows as records after the header, numbered with the lines the CSV
// text would give them; rows of empty cells alone are no records, as the
// reader skips such lines.
class FrameRecords : public series::RecordSource {
public:
    FrameRecords(const FrameColumns& frame, std::size_t maxRecordBytes)
        : frame_(frame), maxRecordBytes_(maxRecordBytes) {}
    bool Next(series::CsvRecord& record) override;
    // The row of the record Next gave last.
    std::size_t Row() const { return row_ - 1; }

private:
    const FrameColumns& frame_;
    std::size_t maxRecordBytes_;
    std::string text_;  // the row's cells, as a line holds them
    std::vector<std::size_t> starts_;
    std::size_t row_ = 0;
    std::int64_t line_ = 2;  // the header is line 1
};

}  // namespace umbrant_python
