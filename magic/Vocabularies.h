#pragma once
// The words the MagIC data model takes in its controlled columns: geologic
// classes, types and lithologies, and the method codes. The database checks
// them without regard to case; it spells each its own way, and so do we.

#include <optional>
#include <span>
#include <string_view>

namespace magic {

enum class Vocabulary { Class, Type, Lithology, MethodCode };

// The word as the vocabulary spells it, found without regard to ASCII case
// (a spelling that matches exactly is preferred); none when it is not there.
std::optional<std::string_view> VocabularyWord(Vocabulary vocabulary, std::string_view word);

namespace lists {
// Sorted without regard to case (magic/VocabularyLists.cpp).
extern const std::span<const std::string_view> kClassList;
extern const std::span<const std::string_view> kTypeList;
extern const std::span<const std::string_view> kLithologyList;
extern const std::span<const std::string_view> kMethodCodeList;
}  // namespace lists

}  // namespace magic
