/*
 * Writes tables as tab-delimited text and reads such text back. TableText blanks out separators
 * inside values, so that ParseTable, which splits on every line feed and tab without any quoting,
 * finds the cell borders where they were written. ParsedTable::Value then looks a cell up by
 * record number and column name.
 */
#include "magic/MagicTables.h"

#include <algorithm>

namespace magic {
namespace {

// Each separator becomes one blank, so a CR LF pair inside a value turns into two.
void AppendValue(std::string& out, std::string_view value) {
    for (const char c : value) {
        out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
    }
}

// Empty cells are kept, since a cell's position ties it to its column: two tabs in a row give an
// empty cell between them, and an empty line gives one empty cell.
std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) {
            return cells;
        }
        start = tab + 1;
    }
}

}  // namespace

std::string TableText(std::string_view name, std::span<const std::string_view> columns,
                      const std::vector<TableRecord>& records) {
    std::string text = "tab \t";
    text += name;
    text += '\n';
    for (std::size_t i = 0; i < columns.size(); ++i) {
        text += i == 0 ? "" : "\t";
        text += columns[i];
    }
    text += '\n';
    for (const TableRecord& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i > 0) {
                text += '\t';
            }
            AppendValue(text, record[i]);
        }
        text += '\n';
    }
    return text;
}

ParsedTable ParseTable(std::string_view text) {
    ParsedTable table;
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // The clamp lets a last line without a line feed be read; a closing line feed adds no
        // empty line.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Too few lines or a wrong first word gives back a table with nothing in it, not an exception.
    if (lines.size() < 2 || !lines[0].starts_with("tab")) {
        return table;
    }
    const std::vector<std::string> first = Split(lines[0]);
    table.name = first.size() > 1 ? first[1] : std::string();
    table.columns = Split(lines[1]);
    for (std::size_t l = 2; l < lines.size(); ++l) {
        table.records.push_back(Split(lines[l]));
    }
    return table;
}

std::string ParsedTable::Value(std::size_t record, std::string_view column) const {
    const auto at = std::find(columns.begin(), columns.end(), column);
    if (at == columns.end() || record >= records.size()) {
        return {};
    }
    const auto index = static_cast<std::size_t>(at - columns.begin());
    // A record may be shorter than the column list; its missing cells read as empty.
    return index < records[record].size() ? records[record][index] : std::string();
}

}  // namespace magic
