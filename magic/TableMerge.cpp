#include "magic/TableMerge.h"

#include "series/SafeText.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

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

namespace {

// The run's table written over the earlier one, in three steps: the
// earlier columns the run does not write, the run's rows with what they
// match, then the earlier rows left.
class TableMerger {
public:
    TableMerger(std::string_view name, std::span<const std::string_view> columns, const std::vector<TableRecord>& records,
                ParsedTable before)
        : columns_(columns), records_(records), before_(std::move(before)), key_(KeyColumns(name)) {
        merged_.columns.assign(columns.begin(), columns.end());
        merged_.records = records;
        for (const std::string_view k : key_) {
            keyIndex_.push_back(static_cast<std::size_t>(std::find(columns.begin(), columns.end(), k) - columns.begin()));
        }
    }

    MergedTable Merge() {
        AddEarlierColumns();
        MergeMatchedRows();
        KeepOtherRows();
        return std::move(merged_);
    }

private:
    std::vector<std::string> KeyOfEarlier(std::size_t r) const {
        std::vector<std::string> values;
        for (const std::string_view k : key_) {
            values.push_back(before_.Value(r, k));
        }
        return values;
    }

    // The earlier row's value in the merged table's column c; empty when it has none.
    std::string EarlierValue(std::size_t r, std::size_t c) const {
        const auto e = earlierColumn_.find(merged_.columns[c]);
        return e != earlierColumn_.end() && e->second < before_.records[r].size() ? before_.records[r][e->second]
                                                                                : std::string();
    }

    void AddEarlierColumns() {
        for (std::size_t c = 0; c < before_.columns.size(); ++c) {
            const std::string& column = before_.columns[c];
            if (column.empty() || earlierColumn_.contains(column)) {
                continue;
            }
            earlierColumn_.emplace(column, c);
            if (std::find(columns_.begin(), columns_.end(), column) == columns_.end()) {
                merged_.columns.push_back(column);
            }
        }
    }

    // Each run row matched to the first earlier row of its key not matched
    // yet: the cells the run leaves empty keep the earlier values, and a
    // value the run writes otherwise is named.
    void MergeMatchedRows() {
        std::map<std::vector<std::string>, std::vector<std::size_t>> earlierRows;
        for (std::size_t r = 0; r < before_.records.size(); ++r) {
            earlierRows[KeyOfEarlier(r)].push_back(r);
        }
        matched_.assign(before_.records.size(), false);
        std::vector<std::string> changed;
        std::size_t changedCount = 0;
        for (TableRecord& record : merged_.records) {
            record.resize(merged_.columns.size());
            std::vector<std::string> k;
            for (const std::size_t i : keyIndex_) {
                k.push_back(i < record.size() ? record[i] : std::string());
            }
            const auto at = earlierRows.find(k);
            if (at == earlierRows.end() || at->second.empty()) {
                continue;
            }
            const std::size_t r = at->second.front();
            at->second.erase(at->second.begin());
            matched_[r] = true;
            for (std::size_t c = 0; c < merged_.columns.size(); ++c) {
                const std::string was = EarlierValue(r, c);
                if (record[c].empty()) {
                    record[c] = was;  // what the run leaves empty, the table keeps
                } else if (!was.empty() && was != record[c]) {
                    if (changed.size() < kNamed) {
                        changed.push_back(RowName(key_, k) + ": " + merged_.columns[c] + " " +
                                          series::QuotedShown(record[c]) + " where the table had " +
                                          series::QuotedShown(was));
                    }
                    ++changedCount;
                }
            }
        }
        for (std::string& text : changed) {
            merged_.messages.push_back(std::move(text) + ": written as the run says");
        }
        if (changedCount > changed.size()) {
            merged_.messages.push_back("and " + std::to_string(changedCount - changed.size()) +
                                       " more values written as the run says");
        }
    }

    // An earlier row not matched is kept when the run writes nothing of its
    // sample, site or location (a row the user added, a notebook not given
    // this time); else it is the run's to give (a corrected row with
    // --declination none, a site under its new location) and goes.
    void KeepOtherRows() {
        std::set<std::string, std::less<>> written;
        for (const TableRecord& record : records_) {
            written.insert(keyIndex_.front() < record.size() ? record[keyIndex_.front()] : std::string());
        }
        std::vector<std::string> kept, dropped;
        std::size_t keptCount = 0, droppedCount = 0;
        for (std::size_t r = 0; r < before_.records.size(); ++r) {
            const std::vector<std::string>& cells = before_.records[r];
            if (matched_[r] || std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); })) {
                continue;  // merged, or a blank line
            }
            const bool goes = written.contains(KeyOfEarlier(r).front());
            std::vector<std::string>& named = goes ? dropped : kept;
            if (named.size() < kNamed) {
                named.push_back(RowName(key_, KeyOfEarlier(r)));
            }
            ++(goes ? droppedCount : keptCount);
            if (goes) {
                continue;
            }
            TableRecord record(merged_.columns.size());
            for (std::size_t c = 0; c < merged_.columns.size(); ++c) {
                record[c] = EarlierValue(r, c);
            }
            merged_.records.push_back(std::move(record));
        }
        Say(keptCount, kept, "that the run does not write kept");
        Say(droppedCount, dropped, "left out: the run writes their " + std::string(key_.front()) + " without them");
    }

    void Say(std::size_t count, const std::vector<std::string>& named, const std::string& what) {
        if (count == 0) {
            return;
        }
        std::string text = std::to_string(count) + (count == 1 ? " row" : " rows") + " of the table there " + what + ": ";
        for (std::size_t i = 0; i < named.size(); ++i) {
            text += (i == 0 ? "" : ", ") + named[i];
        }
        merged_.messages.push_back(text + (count > named.size() ? ", ..." : ""));
    }

    std::span<const std::string_view> columns_;
    const std::vector<TableRecord>& records_;
    const ParsedTable before_;
    std::span<const std::string_view> key_;
    std::vector<std::size_t> keyIndex_;  // the key's columns in the run's order
    std::map<std::string, std::size_t, std::less<>> earlierColumn_;  // by name, to its place in before_
    std::vector<bool> matched_;
    MergedTable merged_;
};

}  // namespace

MergedTable MergeTable(std::string_view name, std::span<const std::string_view> columns,
                       const std::vector<TableRecord>& records, std::string_view earlier) {
    ParsedTable before = ParseTable(Cleaned(earlier));
    if (before.name != name || before.columns.empty()) {
        MergedTable merged;
        merged.columns.assign(columns.begin(), columns.end());
        merged.records = records;
        merged.messages.push_back("the file there is no MagIC " + std::string(name) +
                                  " table (its line 1 is not \"tab\", a tab and \"" + std::string(name) +
                                  "\"): replaced whole");
        return merged;
    }
    return TableMerger(name, columns, records, std::move(before)).Merge();
}

}  // namespace magic
