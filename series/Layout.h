#pragma once
// Where each quantity of a reading comes from: a column of the file or an
// option given once for every row. Built from the header before any row is
// read; a quantity given twice or not at all is a usage error.

#include "convert/FormatSettings.h"
#include "series/Columns.h"
#include "series/ExtendedForms.h"
#include "series/RunErrors.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace series {

// The quantity options as typed (UTF-8); read by the rules of their columns.
struct QuantityOptions {
    std::optional<std::string> longitude;   // --longitude, a real
    std::optional<std::string> latitude;    // --latitude, a real
    std::optional<std::string> date;        // --date, a date
    std::optional<std::string> hoursToGmt;  // --hours-to-gmt, an integer
    std::optional<std::string> utcOffset;   // --utc-offset, as the utc_offset column
    std::optional<std::string> timeZone;    // --time-zone, an IANA name
    std::vector<std::string> columns;       // --column QUANTITY=HEADER, each as typed
    bool dateFormatGiven = false;           // --date-format: it settles a date header's remark
};

struct Layout {
    std::size_t fieldCount = 0;  // fields of the header
    std::array<int, kColumnCount> index{};  // field index of each known column, or -1
    // Values that options give for every row.
    std::optional<double> longitude, latitude;
    std::optional<CalendarDate> date;
    std::optional<double> hoursToGmt;  // from --hours-to-gmt, or -offset from --utc-offset
    std::optional<std::string> timeZone;  // from --time-zone, a name the database has
    // What gives the offset besides a timestamp's own: "--hours-to-gmt", "the
    // utc_offset column", ...; empty when only the timestamps can.
    std::string offsetSource;
    // What the headers' remarks say: longitudes counted west ("longitude
    // (W)"), latitudes south, clocks on UTC or UTC plus an offset ("time
    // (UTC)", its offset is then hoursToGmt), dates in an order ("Date
    // (dd/mm/yyyy)").
    bool longitudeWest = false, latitudeSouth = false;
    std::optional<NumericDateFormat> dateFormat;
    // The time_zone column's header, quoted as messages show it.
    std::string zoneColumn;
    // It is headed "Zone" (or fuso, strefa, pásmo, пояс), which a UTM zone
    // is headed as well: its bare whole numbers are never taken for hours.
    bool zoneMayBeUtm = false;

    // Header fields whose name could be either of several quantities: read
    // as none of them unless --column names them.
    struct Ambiguous {
        int field = -1;
        std::vector<Column> columns;
    };
    std::vector<Ambiguous> ambiguous;
    // Headers of a name and a generic word ("Schattenwert") of which more
    // than one could give a quantity: none of them is taken.
    struct Rivals {
        Column column;
        std::vector<int> fields;
    };
    std::vector<Rivals> rivals;
    // What the plan says on standard error before the records: an
    // ambiguous field read as nothing.
    std::vector<std::string> warnings;

    int Index(Column c) const { return index[static_cast<int>(c)]; }
    bool Has(Column c) const { return Index(c) >= 0; }
};

// The layout of a file with this header under these options. Throws
// UsageError: a remark in brackets after a quantity's header that could
// change its sign, zone or order and is not understood (unless --column
// names the header, or for a date --date-format gives the order); a known column twice, a quantity given twice (a column and an
// option, date and year, two sources of the offset, timestamp and time) or
// missing (every missing quantity named at once, with the headers found
// and the names each goes by), a --column that names no quantity or no
// header, an option value that does not convert.
// delimiter is the one the header was split at, named when the header has
// a single field and something is missing.
Layout MakeLayout(const std::vector<std::string>& header, const QuantityOptions& options,
                  const TextForms& forms, char delimiter = ',');

// An option's real: "." as the point in every locale, or the locale's
// separator. Throws EConvertError or EOverflow.
double OptionReal(const std::string& text, const convert::FormatSettings& settings);

}  // namespace series
