/*
 * Picks a field delimiter by counting the candidates in a header line, and spells one for
 * messages.
 */
#include "series/Delimiter.h"

namespace series {

char ChooseDelimiter(std::string_view start, char fallback) {
    int counts[4] = {0, 0, 0, 0};
    bool quoted = false;
    for (const char c : start) {
        if (c == '"') {
            quoted = !quoted;  // "" inside quotes toggles twice
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        } else if (!quoted) {
            for (int i = 0; i < 4; ++i) {
                counts[i] += c == kDelimiterCandidates[i] ? 1 : 0;
            }
        }
    }
    int best = -1;
    for (int i = 0; i < 4; ++i) {
        // Taking the first candidate even at zero, and then only a strictly higher count, keeps
        // the earlier of equals: a line without candidates gives "," unless fallback is another
        // candidate.
        if (best < 0 || counts[i] > counts[best]) {
            best = i;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (kDelimiterCandidates[i] == fallback && counts[i] == counts[best]) {
            return fallback;
        }
    }
    return kDelimiterCandidates[best];
}

std::string DelimiterName(char delimiter) {
    return delimiter == '\t' ? std::string("\\t") : std::string(1, delimiter);
}

}  // namespace series
