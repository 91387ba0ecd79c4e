#pragma once
// A DataFrame's columns as the CSV text umbrant-series would read for the
// same rows: the header, then one record per row, numbers written with the
// run's decimal separator in their shortest exact form, missing values empty.
// Built in C++ from the column arrays, so no Python runs per row.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

namespace umbrant_python {

struct FrameText {
    std::string text;
    // The physical line each row starts on (the header is line 1): a
    // quoted field with a line break in it moves the rows after it down.
    std::vector<std::int64_t> rowLines;
};

// names: the column names; columns: per column a tuple (kind, values, missing)
// where kind is "f" (float64), "i" (int64), "b" (bool) or "o" (objects, each
// written as str() gives it), values a numpy array of that kind and missing
// a bool array (true: the cell is empty). Needs the GIL.
FrameText MakeFrameText(const std::vector<std::string>& names, const pybind11::list& columns, char delimiter,
                        const std::string& decimalSeparator);

}  // namespace umbrant_python
