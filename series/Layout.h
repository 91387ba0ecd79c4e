#pragma once
// Where each quantity of a reading comes from: a column of the file or an
// option given once for every row. Built from the header before any row is
// read; a quantity given twice or not at all is a usage error.

#include "convert/FormatSettings.h"
#include "series/Columns.h"
#include "series/ExtendedForms.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace series {

// A command line or a header that cannot start a run; its message is one line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The quantity options as typed (UTF-8); read by the rules of their columns.
struct QuantityOptions {
    std::optional<std::string> longitude;   // --longitude, a real
    std::optional<std::string> latitude;    // --latitude, a real
    std::optional<std::string> date;        // --date, YYYY-MM-DD
    std::optional<std::string> hoursToGmt;  // --hours-to-gmt, an integer
    std::optional<std::string> utcOffset;   // --utc-offset, as the utc_offset column
};

struct Layout {
    std::size_t fieldCount = 0;  // fields of the header
    std::array<int, kColumnCount> index{};  // field index of each known column, or -1
    // Values that options give for every row.
    std::optional<double> longitude, latitude;
    std::optional<CalendarDate> date;
    std::optional<double> hoursToGmt;  // from --hours-to-gmt, or -offset from --utc-offset

    int Index(Column c) const { return index[static_cast<int>(c)]; }
    bool Has(Column c) const { return Index(c) >= 0; }
};

// The layout of a file with this header under these options. Throws
// UsageError: a known column twice, a quantity given twice (a column and an
// option, date and year, hours_to_gmt and utc_offset, timestamp and time) or
// missing, an option value that does not convert.
Layout MakeLayout(const std::vector<std::string>& header, const QuantityOptions& options,
                  const convert::FormatSettings& settings);

}  // namespace series
