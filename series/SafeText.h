#pragma once
// Text from a file or a command line as a message on standard error shows
// it: control characters (C0, DEL, C1) and bytes that are no UTF-8 written
// as \xHH, the bidirectional embeddings, overrides and isolates (U+202A to
// U+202E, U+2066 to U+2069) as \u202E, so a field cannot move the cursor,
// retitle the terminal or turn a name round, and at most so many
// characters, then "...".

#include <cstddef>
#include <string>
#include <string_view>

namespace series {

inline constexpr std::size_t kShownCharacters = 200;

// The text escaped and cut after maxCharacters characters (code points).
std::string Shown(std::string_view text, std::size_t maxCharacters = kShownCharacters);

// Shown(text) in double quotes.
std::string QuotedShown(std::string_view text);

}  // namespace series
