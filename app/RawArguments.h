#pragma once
// The command line's words as the system gave them. Qt decodes them as
// UTF-8, which loses bytes that are no UTF-8 (a file name in Latin-1, say);
// file names are taken back to these bytes, so they reach the system as
// typed.

#include "series/RunErrors.h"
#include "series/SafeText.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace series {

class RawArguments {
public:
    explicit RawArguments(const std::vector<std::string_view>& words) {
        for (const std::string_view word : words) {
            Add(word);
            if (word.starts_with("--") && word.find('=') != std::string_view::npos) {
                Add(word.substr(word.find('=') + 1));  // --output=FILE
            }
        }
    }

    // The bytes of the word that decodes to text; nullopt when two words of
    // different bytes decode alike and cannot be told apart.
    std::optional<std::string> Bytes(const QString& text) const {
        for (const auto& [decoded, raw] : words_) {
            if (decoded == text) {
                for (const auto& [otherDecoded, otherRaw] : words_) {
                    if (otherDecoded == text && otherRaw != raw) {
                        return std::nullopt;
                    }
                }
                return raw;
            }
        }
        return text.toStdString();
    }

    // A file name's bytes, for SeriesOptionsOf; throws UsageError when two
    // names cannot be told apart.
    std::function<std::string(const QString&)> FileNames() const {
        return [this](const QString& text) {
            const std::optional<std::string> bytes = Bytes(text);
            if (!bytes) {
                throw UsageError("two file names differ only in bytes that are not UTF-8: " +
                                 QuotedShown(text.toStdString()));
            }
            return *bytes;
        };
    }

private:
    void Add(std::string_view word) {
        words_.emplace_back(QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())), std::string(word));
    }
    std::vector<std::pair<QString, std::string>> words_;
};

}  // namespace series
