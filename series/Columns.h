#pragma once
// The columns a series file may have, found by their header names.

#include <optional>
#include <span>
#include <string_view>

namespace series {

enum class Column {
    Longitude,
    Latitude,
    ShadowAngle,
    Time,
    Year,
    Month,
    Day,
    Date,
    HoursToGmt,
    UtcOffset,
    Timestamp,
    TimeZone,
    Series,
    Compass,  // the magnetic bearing of the same line, degrees
};
inline constexpr int kColumnCount = 14;

// The canonical name: "shadow_angle", "hours_to_gmt", ...
std::string_view CanonicalName(Column column);

// The other names a column is found by ("lon", "long", "lng" for longitude).
std::span<const std::string_view> OtherNames(Column column);

// The key a header name is matched by: letter case and blanks around the
// name ignored, "-", "_" and blanks inside it alike, and a trailing remark in
// brackets or parentheses and a trailing "." dropped ("Shadow angle (deg)",
// "Longitude [E]", "Long.").
std::string MatchKey(std::string_view headerName);

// The known column a header name stands for, if any: its canonical name or
// one of its other names, matched by MatchKey.
std::optional<Column> KnownColumn(std::string_view headerName);

}  // namespace series
