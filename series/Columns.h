#pragma once
// The columns a series file may have, found by their header names.

#include <optional>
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
    Series,
};
inline constexpr int kColumnCount = 12;

// The canonical name: "shadow_angle", "hours_to_gmt", ...
std::string_view CanonicalName(Column column);

// The known column a header name stands for, if any. Letter case and blanks
// around the name are ignored, and "-", "_" and blanks inside it are alike
// ("Shadow Angle", "UTC-offset").
std::optional<Column> KnownColumn(std::string_view headerName);

}  // namespace series
