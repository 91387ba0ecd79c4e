/*
 * Finds a word by binary search in the list of its vocabulary and gives back that list's own
 * spelling.
 */
#include "magic/Vocabularies.h"

#include <algorithm>

namespace magic {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a sorts before b without regard to ASCII case.
bool LessFolded(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

std::span<const std::string_view> ListOf(Vocabulary vocabulary) {
    switch (vocabulary) {
    case Vocabulary::Class: return lists::kClassList;
    case Vocabulary::Type: return lists::kTypeList;
    case Vocabulary::Lithology: return lists::kLithologyList;
    case Vocabulary::MethodCode: return lists::kMethodCodeList;
    }
    // Reached only by a value outside the enum; the empty list then finds nothing.
    return {};
}

}  // namespace

std::optional<std::string_view> VocabularyWord(Vocabulary vocabulary, std::string_view word) {
    const std::span<const std::string_view> list = ListOf(vocabulary);
    // The range holds the entries that differ from word in ASCII case alone; the search relies on
    // the list being sorted by this same LessFolded.
    const auto [first, last] = std::equal_range(list.begin(), list.end(), word, LessFolded);
    if (first == last) {
        return std::nullopt;
    }
    const auto exact = std::find(first, last, word);
    // No entry matches letter for letter: the first of the range stands for it.
    return exact != last ? *exact : *first;
}

}  // namespace magic
