#pragma once
// The signs people paste in place of "-": U+2212 MINUS SIGN, U+2012 FIGURE
// DASH, U+2013 EN DASH, U+FE63 SMALL HYPHEN-MINUS and U+FF0D FULLWIDTH
// HYPHEN-MINUS. Numbers and offsets read them as "-"; messages show them
// escaped, so they are not taken for it.

namespace series {

// All of them lie in the Basic Multilingual Plane: one UTF-16 unit each.
inline constexpr char16_t kMinusSigns[] = {u'\u2212', u'\u2012', u'\u2013', u'\uFE63', u'\uFF0D'};

inline constexpr bool IsMinusSign(char32_t c) {
    for (const char16_t sign : kMinusSigns) {
        if (c == sign) {
            return true;
        }
    }
    return false;
}

}  // namespace series
