#include "series/Columns.h"

#include <array>
#include <string>

namespace series {
namespace {

constexpr std::array<std::string_view, kColumnCount> kNames = {
    "longitude", "latitude",   "shadow_angle", "time",      "year",      "month",  "day",
    "date",      "hours_to_gmt", "utc_offset", "timestamp", "time_zone", "series",
    "compass",
};

// Names people type in their headers, as match keys.
constexpr std::string_view kLongitudeNames[] = {"lon", "long", "lng"};
constexpr std::string_view kLatitudeNames[] = {"lat"};
constexpr std::string_view kShadowNames[] = {"shadow"};
constexpr std::string_view kOffsetNames[] = {"gmt_offset", "offset", "tz_offset"};
constexpr std::string_view kZoneNames[] = {"tz", "zone", "timezone"};
constexpr std::string_view kTimestampNames[] = {"datetime", "date_time", "date/time"};
constexpr std::string_view kSeriesNames[] = {"site", "station", "mark"};
constexpr std::string_view kCompassNames[] = {"magnetic", "mag", "magnetic_bearing", "compass_bearing"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The name without a trailing "(...)" or "[...]"; a name that is nothing
// but the remark stays as it is.
std::string_view WithoutRemark(std::string_view name) {
    if (name.empty() || (name.back() != ')' && name.back() != ']')) {
        return name;
    }
    const char open = name.back() == ')' ? '(' : '[';
    const std::size_t start = name.rfind(open);
    if (start == std::string_view::npos || start == 0) {
        return name;
    }
    return TrimmedBlanks(name.substr(0, start));
}

}  // namespace

std::string_view CanonicalName(Column column) { return kNames[static_cast<int>(column)]; }

std::span<const std::string_view> OtherNames(Column column) {
    switch (column) {
    case Column::Longitude: return kLongitudeNames;
    case Column::Latitude: return kLatitudeNames;
    case Column::ShadowAngle: return kShadowNames;
    case Column::UtcOffset: return kOffsetNames;
    case Column::TimeZone: return kZoneNames;
    case Column::Timestamp: return kTimestampNames;
    case Column::Series: return kSeriesNames;
    case Column::Compass: return kCompassNames;
    default: return {};
    }
}

std::string MatchKey(std::string_view headerName) {
    std::string_view name = WithoutRemark(TrimmedBlanks(headerName));
    if (name.size() > 1 && name.back() == '.') {
        name = TrimmedBlanks(name.substr(0, name.size() - 1));
    }
    std::string key;
    key.reserve(name.size());
    for (const char c : name) {
        if (c == '-' || c == '_' || IsBlank(c)) {
            if (key.empty() || key.back() != '_') {
                key.push_back('_');
            }
        } else if (c >= 'A' && c <= 'Z') {
            key.push_back(static_cast<char>(c - 'A' + 'a'));
        } else {
            key.push_back(c);
        }
    }
    return key;
}

std::optional<Column> KnownColumn(std::string_view headerName) {
    const std::string key = MatchKey(headerName);
    for (int i = 0; i < kColumnCount; ++i) {
        const auto column = static_cast<Column>(i);
        if (key == kNames[i]) {
            return column;
        }
        for (const std::string_view other : OtherNames(column)) {
            if (key == other) {
                return column;
            }
        }
    }
    return std::nullopt;
}

}  // namespace series
