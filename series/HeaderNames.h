#pragma once
// Header names of the quantities in other languages than English, and the
// generic words each language joins to a name.

#include "series/Columns.h"

#include <span>
#include <string_view>

namespace series {

struct HeaderName {
    std::string_view name;  // UTF-8, as people type it
    Column column;
};

// A language's names and the words that add nothing to a name: "angle",
// "value", "方位角" after it ("shadow angle", "影子方位角"), or "ángulo de"
// before it ("ángulo de sombra").
struct HeaderLanguage {
    std::string_view language;
    std::span<const HeaderName> names;  // English's are those of series/Columns.cpp
    std::span<const std::string_view> genericAfter;
    std::span<const std::string_view> genericBefore;  // with the word that joins them
};

// The tables of series/HeaderNames.cpp: English first.
extern const std::span<const HeaderLanguage> kHeaderLanguages;

// Names of no one language: "utc", and an angle alone in every language
// (ambiguous: the shadow's or the compass').
extern const std::span<const HeaderName> kLanguageFreeHeaderNames;

}  // namespace series
