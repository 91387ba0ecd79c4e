#include "series/Columns.h"

#include <array>
#include <string>

namespace series {
namespace {

constexpr std::array<std::string_view, kColumnCount> kNames = {
    "longitude", "latitude", "shadow_angle", "time",      "year",      "month",
    "day",       "date",     "hours_to_gmt", "utc_offset", "timestamp", "series",
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view CanonicalName(Column column) { return kNames[static_cast<int>(column)]; }

std::optional<Column> KnownColumn(std::string_view headerName) {
    while (!headerName.empty() && IsBlank(headerName.front())) {
        headerName.remove_prefix(1);
    }
    while (!headerName.empty() && IsBlank(headerName.back())) {
        headerName.remove_suffix(1);
    }
    std::string key;
    for (const char c : headerName) {
        if (c == '-' || c == '_' || IsBlank(c)) {
            key.push_back('_');
        } else if (c >= 'A' && c <= 'Z') {
            key.push_back(static_cast<char>(c - 'A' + 'a'));
        } else {
            key.push_back(c);
        }
    }
    for (int i = 0; i < kColumnCount; ++i) {
        if (key == kNames[i]) {
            return static_cast<Column>(i);
        }
    }
    return std::nullopt;
}

}  // namespace series
