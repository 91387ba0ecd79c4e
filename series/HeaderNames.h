#pragma once
// Header names of the quantities in other languages than English.

#include "series/Columns.h"

#include <span>
#include <string_view>

namespace series {

struct HeaderName {
    std::string_view name;  // UTF-8, as people type it
    Column column;
};

// The table of series/HeaderNames.cpp.
extern const std::span<const HeaderName> kHeaderNames;

}  // namespace series
