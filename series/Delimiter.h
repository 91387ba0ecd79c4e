#pragma once
// The field delimiter of a file that does not say: the one of ",", ";",
// tab and "|" that splits its header line into the most fields.

#include <string>
#include <string_view>

namespace series {

// The candidates in the order a tie is broken when fallback is not among
// the tied: ",", ";", tab, "|".
inline constexpr char kDelimiterCandidates[] = {',', ';', '\t', '|'};

// The delimiter of the first line of start (up to its first line end
// outside quotes): the candidate found most often outside quotes; among
// candidates found equally often, fallback if it is one of them.
char ChooseDelimiter(std::string_view start, char fallback);

// The delimiter as messages show it: "," or "\t".
std::string DelimiterName(char delimiter);

}  // namespace series
