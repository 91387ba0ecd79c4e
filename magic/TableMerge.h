#pragma once
// A MagIC table written over the one a user kept: what the run does not
// fill survives. Rows are matched by their names (a sample row by sample
// and method codes, a site by site and location, a location by its name);
// a matched row keeps the earlier values of the cells the run leaves empty
// (an age, its unit, anything typed in) and of the columns the run does not
// write (result_quality, a lab's own); a cell the run now writes otherwise
// than the earlier table is written as the run says, and named. An earlier
// row of a sample, site or location the run does not write is kept (a row
// a user added, a notebook not given this time), and named; another earlier
// row of a sample, site or location the run writes is the run's to give
// (the corrected row of a run now with --declination none, a site under
// the location it now has) and is left out, and named.

#include "magic/MagicTables.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace magic {

struct MergedTable {
    std::vector<std::string> columns;  // the run's, then the earlier table's others in its order
    std::vector<TableRecord> records;  // the run's in its order, then the earlier rows kept
    // "site \"bh1\" (location \"Ridge\"): lat 37.45000 where the table had 37.5",
    // "2 rows the run does not write are kept: site \"x1\", ..."
    std::vector<std::string> messages;
};

// The run's records (columns in the run's order) over earlier, the text
// of the table there now. An earlier text that is no table of this name
// (line 1 not "tab \t<name>") is not merged: the run's table alone, and a
// message that says so. A UTF-8 byte-order mark and CRLF line ends (a
// table saved again by a spreadsheet) are read past.
MergedTable MergeTable(std::string_view name, std::span<const std::string_view> columns,
                       const std::vector<TableRecord>& records, std::string_view earlier);

// The columns that name a row of each table.
std::span<const std::string_view> KeyColumns(std::string_view name);

}  // namespace magic
