#include "magic/TableMerge.h"

#include "series/SafeText.h"

#include <algorithm>
#include <map>
#include <set>

namespace magic {
namespace {

constexpr std::string_view kSampleKey[] = {"sample", "method_codes"};
constexpr std::string_view kSiteKey[] = {"site", "location"};
constexpr std::string_view kLocationKey[] = {"location"};

// At most this many rows or cells are named one by one; the rest counted.
constexpr std::size_t kNamed = 20;

// The table's text as the run reads it back: without a byte-order mark and
// the CR of CRLF line ends.
std::string Cleaned(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::string cleaned;
    cleaned.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n')) {
            continue;
        }
        cleaned.push_back(text[i]);
    }
    return cleaned;
}

// "sample \"bh1a\" (SO-MAG)", "site \"bh1\" (location \"Ridge\")": a row as a person finds it.
std::string RowName(std::span<const std::string_view> key, const std::vector<std::string>& values) {
    std::string text = std::string(key.front()) + " " + series::QuotedShown(values.front());
    for (std::size_t k = 1; k < key.size(); ++k) {
        text += k == 1 ? " (" : ", ";
        text += std::string(key[k]) + " " + series::QuotedShown(values[k]);
        text += k + 1 == key.size() ? ")" : "";
    }
    return text;
}

}  // namespace

std::span<const std::string_view> KeyColumns(std::string_view name) {
    if (name == "samples") {
        return kSampleKey;
    }
    if (name == "sites") {
        return kSiteKey;
    }
    return kLocationKey;
}

MergedTable MergeTable(std::string_view name, std::span<const std::string_view> columns,
                       const std::vector<TableRecord>& records, std::string_view earlier) {
    MergedTable merged;
    merged.columns.assign(columns.begin(), columns.end());
    merged.records = records;
    const ParsedTable before = ParseTable(Cleaned(earlier));
    if (before.name != name || before.columns.empty()) {
        merged.messages.push_back("the file there is no MagIC " + std::string(name) +
                                  " table (its line 1 is not \"tab\", a tab and \"" + std::string(name) +
                                  "\"): replaced whole");
        return merged;
    }
    // The earlier columns by name, and those the run does not write added.
    std::map<std::string, std::size_t, std::less<>> earlierColumn;
    for (std::size_t c = 0; c < before.columns.size(); ++c) {
        const std::string& column = before.columns[c];
        if (column.empty() || earlierColumn.contains(column)) {
            continue;
        }
        earlierColumn.emplace(column, c);
        if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
            merged.columns.push_back(column);
        }
    }
    const std::span<const std::string_view> key = KeyColumns(name);
    const auto keyOfEarlier = [&](std::size_t r) {
        std::vector<std::string> values;
        for (const std::string_view k : key) {
            values.push_back(before.Value(r, k));
        }
        return values;
    };
    std::vector<std::size_t> keyIndex;  // the key's columns in the run's order
    for (const std::string_view k : key) {
        keyIndex.push_back(static_cast<std::size_t>(std::find(columns.begin(), columns.end(), k) - columns.begin()));
    }
    // Earlier rows by key, each matched once, in order.
    std::map<std::vector<std::string>, std::vector<std::size_t>> earlierRows;
    for (std::size_t r = 0; r < before.records.size(); ++r) {
        earlierRows[keyOfEarlier(r)].push_back(r);
    }
    std::vector<bool> matched(before.records.size(), false);
    std::vector<std::string> changed;
    std::size_t changedCount = 0;
    for (TableRecord& record : merged.records) {
        std::vector<std::string> k;
        for (const std::size_t i : keyIndex) {
            k.push_back(i < record.size() ? record[i] : std::string());
        }
        const auto at = earlierRows.find(k);
        if (at == earlierRows.end() || at->second.empty()) {
            record.resize(merged.columns.size());
            continue;
        }
        const std::size_t r = at->second.front();
        at->second.erase(at->second.begin());
        matched[r] = true;
        record.resize(merged.columns.size());
        for (std::size_t c = 0; c < merged.columns.size(); ++c) {
            const auto e = earlierColumn.find(merged.columns[c]);
            if (e == earlierColumn.end()) {
                continue;
            }
            const std::string was = e->second < before.records[r].size() ? before.records[r][e->second] : std::string();
            if (record[c].empty()) {
                record[c] = was;  // what the run leaves empty, the table keeps
            } else if (!was.empty() && was != record[c]) {
                if (changed.size() < kNamed) {
                    changed.push_back(RowName(key, k) + ": " + merged.columns[c] + " " + series::QuotedShown(record[c]) +
                                      " where the table had " + series::QuotedShown(was));
                }
                ++changedCount;
            }
        }
    }
    for (std::string& text : changed) {
        merged.messages.push_back(std::move(text) + ": written as the run says");
    }
    if (changedCount > changed.size()) {
        merged.messages.push_back("and " + std::to_string(changedCount - changed.size()) + " more values written as the run says");
    }
    // The samples, sites or locations the run writes: their other earlier
    // rows are the run's to give (a corrected row with --declination none,
    // a site under its new location) and go.
    std::set<std::string, std::less<>> written;
    for (const TableRecord& record : records) {
        written.insert(keyIndex.front() < record.size() ? record[keyIndex.front()] : std::string());
    }
    std::vector<std::string> kept, dropped;
    std::size_t keptCount = 0, droppedCount = 0;
    for (std::size_t r = 0; r < before.records.size(); ++r) {
        if (matched[r]) {
            continue;
        }
        const std::vector<std::string>& cells = before.records[r];
        if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); })) {
            continue;  // a blank line
        }
        if (written.contains(keyOfEarlier(r).front())) {
            if (dropped.size() < kNamed) {
                dropped.push_back(RowName(key, keyOfEarlier(r)));
            }
            ++droppedCount;
            continue;
        }
        TableRecord record(merged.columns.size());
        for (std::size_t c = 0; c < merged.columns.size(); ++c) {
            const auto e = earlierColumn.find(merged.columns[c]);
            if (e != earlierColumn.end() && e->second < cells.size()) {
                record[c] = cells[e->second];
            }
        }
        if (kept.size() < kNamed) {
            kept.push_back(RowName(key, keyOfEarlier(r)));
        }
        ++keptCount;
        merged.records.push_back(std::move(record));
    }
    const auto list = [&merged](std::size_t count, const std::vector<std::string>& named, const std::string& what) {
        if (count == 0) {
            return;
        }
        std::string text = std::to_string(count) + (count == 1 ? " row" : " rows") + " of the table there " + what + ": ";
        for (std::size_t i = 0; i < named.size(); ++i) {
            text += (i == 0 ? "" : ", ") + named[i];
        }
        merged.messages.push_back(text + (count > named.size() ? ", ..." : ""));
    };
    list(keptCount, kept, "that the run does not write kept");
    list(droppedCount, dropped, "left out: the run writes their " + std::string(key.front()) + " without them");
    return merged;
}

}  // namespace magic
