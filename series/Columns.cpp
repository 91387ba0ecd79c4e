/*
 * Finds which column a header name means by reducing both the known names and the header to match
 * keys and comparing those. MatchKey does the reduction, and tables built from it on first use are
 * only read afterwards. CandidateColumns looks up the whole key, and KnownColumn accepts its
 * answer only when it is a single column. For headers that are no name themselves, CompoundColumns
 * splits off a generic word or joins a date and a time, and NameInside looks for a misspelt or
 * contained name. FindPreviousAnswers works apart from the tables, on the keys of a whole header
 * row.
 */
#include "series/Columns.h"

#include "series/HeaderNames.h"

#include <QString>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace series {
namespace {

// In the order of the enum Column, whose values index this array. An entry out of place would give
// its name to another column.
constexpr std::array<std::string_view, kColumnCount> kNames = {
    "longitude", "latitude",   "shadow_angle", "time",      "year",      "month",  "day",
    "date",      "hours_to_gmt", "utc_offset", "timestamp", "time_zone", "series",
    "compass",
};

// Names people type in their headers, as match keys.
constexpr std::string_view kLongitudeNames[] = {"lon", "long", "lng"};
constexpr std::string_view kLatitudeNames[] = {"lat"};
constexpr std::string_view kShadowNames[] = {"shadow"};
constexpr std::string_view kOffsetNames[] = {"gmt_offset", "offset", "tz_offset"};
constexpr std::string_view kZoneNames[] = {"tz", "zone", "timezone"};
// MatchKey keeps a slash, so "date/time" needs its own entry; "date_time" already covers "Date
// Time" and "date-time".
constexpr std::string_view kTimestampNames[] = {"datetime", "date_time", "date/time"};
constexpr std::string_view kSeriesNames[] = {"site", "station", "mark"};
constexpr std::string_view kCompassNames[] = {"magnetic", "mag", "magnetic_bearing", "compass_bearing"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The name without a trailing "(...)" or "[...]"; a name that is nothing
// but the remark stays as it is.
std::string_view WithoutRemark(std::string_view name) {
    // Only the last remark goes: "x (a) [b]" becomes "x (a)". The test for an empty name must come
    // first, as back() needs a character.
    if (name.empty() || (name.back() != ')' && name.back() != ']')) {
        return name;
    }
    const char open = name.back() == ')' ? '(' : '[';
    const std::size_t start = name.rfind(open);
    if (start == std::string_view::npos || start == 0) {
        return name;
    }
    return TrimmedBlanks(name.substr(0, start));
}

// Letters folded as the match ignores them: case, accents and other marks,
// full-width forms (NFKD), and the letters that carry their mark inside
// (ß, ø, æ, œ, ł, đ, ı).
std::string Folded(std::string_view text) {
    // NFKD splits an accented letter into its base and a combining mark, which the loop below
    // drops. It also turns full-width brackets and no-break spaces into plain ones, so MatchKey
    // must fold before it trims and cuts.
    QString wide = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                       .normalized(QString::NormalizationForm_KD)
                       .toCaseFolded();
    QString out;
    out.reserve(wide.size());
    for (const QChar c : wide) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        // The text is case-folded by now, so the small letters alone are listed.
        switch (c.unicode()) {
        case u'ß': out += QStringLiteral("ss"); break;
        case u'ø': out += QLatin1Char('o'); break;
        case u'æ': out += QStringLiteral("ae"); break;
        case u'œ': out += QStringLiteral("oe"); break;
        case u'ł': out += QLatin1Char('l'); break;
        case u'đ': out += QLatin1Char('d'); break;
        case u'ı': out += QLatin1Char('i'); break;
        default: out += c;
        }
    }
    return out.toStdString();
}

// Levenshtein distance, by bytes.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // One row of the usual table is kept: after step i, row[j] is the distance between the first i
    // bytes of a and the first j bytes of b.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, since the next j needs this old value as its
            // diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool IsAscii(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string_view CanonicalName(Column column) { return kNames[static_cast<int>(column)]; }

// The spans point at constant arrays, so they stay valid. A column without other names gives an
// empty span.
std::span<const std::string_view> OtherNames(Column column) {
    switch (column) {
    case Column::Longitude: return kLongitudeNames;
    case Column::Latitude: return kLatitudeNames;
    case Column::ShadowAngle: return kShadowNames;
    case Column::UtcOffset: return kOffsetNames;
    case Column::TimeZone: return kZoneNames;
    case Column::Timestamp: return kTimestampNames;
    case Column::Series: return kSeriesNames;
    case Column::Compass: return kCompassNames;
    default: return {};
    }
}

// Known names and headers must both pass through here, or they would not meet in the tables.
// "Shadow - Angle (deg)" loses its remark, then its case, and the run " - " becomes one
// underscore: "shadow_angle".
std::string MatchKey(std::string_view headerName) {
    // folded must outlive name, which is a view into it. ASCII text skips the Unicode folding, as
    // the loop below lowers A to Z itself. If folding leaves nothing, the header is used as it
    // came.
    const std::string folded = IsAscii(headerName) ? std::string() : Folded(headerName);
    std::string_view name = WithoutRemark(TrimmedBlanks(folded.empty() ? headerName : std::string_view(folded)));
    // Comes after the remark is cut, so "Long. (E)" still gives "long". A header that is only "."
    // keeps it.
    if (name.size() > 1 && name.back() == '.') {
        name = TrimmedBlanks(name.substr(0, name.size() - 1));
    }
    std::string key;
    key.reserve(name.size());
    for (const char c : name) {
        if (c == '-' || c == '_' || IsBlank(c)) {
            // A run of blanks, hyphens and underscores leaves a single underscore.
            if (key.empty() || key.back() != '_') {
                key.push_back('_');
            }
        } else if (c >= 'A' && c <= 'Z') {
            key.push_back(static_cast<char>(c - 'A' + 'a'));
        } else {
            key.push_back(c);
        }
    }
    return key;
}

namespace {

// Every name a column goes by, as match keys, with the columns it names.
const std::unordered_map<std::string, std::vector<Column>>& NameTable() {
    // Built once, on the first call, and not changed afterwards; the spans that CandidateColumns
    // hands out rely on that.
    static const auto table = [] {
        std::unordered_map<std::string, std::vector<Column>> names;
        const auto add = [&names](std::string_view name, Column column) {
            std::vector<Column>& columns = names[MatchKey(name)];
            // Several languages may share a name for the same column. Entered twice, it would look
            // like two candidates and KnownColumn would refuse it. Different columns under one key
            // are all kept, which is what makes a name ambiguous.
            if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
                columns.push_back(column);
            }
        };
        for (int i = 0; i < kColumnCount; ++i) {
            const auto column = static_cast<Column>(i);
            add(kNames[i], column);
            for (const std::string_view other : OtherNames(column)) {
                add(other, column);
            }
        }
        for (const HeaderLanguage& language : kHeaderLanguages) {
            for (const HeaderName& h : language.names) {
                add(h.name, h.column);
            }
        }
        for (const HeaderName& h : kLanguageFreeHeaderNames) {
            add(h.name, h.column);
        }
        return names;
    }();
    return table;
}

// Headers longer than this (bytes) are no compound of a name and a word.
constexpr std::size_t kLongestCompound = 200;

// One language's names as match keys, and its generic words as the keys
// they leave in a header: after a name, with or without a blank
// ("shadow_angle", "schattenwert"); before it, with the blank after them
// ("angulo_de_"), or none after an apostrophe ("angle_d'").
struct LanguageKeys {
    // Kept apart for each language, so that a generic word is paired with names of its own
    // language rather than with those of all the others.
    std::unordered_map<std::string, std::vector<Column>> names;
    std::vector<std::string> after, before;
};

// In the order of kHeaderLanguages. CompoundColumns takes the first table as the English one, so
// English must stay first there.
const std::vector<LanguageKeys>& LanguageTables() {
    static const auto tables = [] {
        std::vector<LanguageKeys> languages;
        for (const HeaderLanguage& language : kHeaderLanguages) {
            LanguageKeys keys;
            const auto add = [&keys](std::string_view name, Column column) {
                std::vector<Column>& columns = keys.names[MatchKey(name)];
                if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
                    columns.push_back(column);
                }
            };
            if (language.names.empty()) {  // English: the canonical and other names
                for (int i = 0; i < kColumnCount; ++i) {
                    add(kNames[i], static_cast<Column>(i));
                    for (const std::string_view other : OtherNames(static_cast<Column>(i))) {
                        add(other, static_cast<Column>(i));
                    }
                }
            }
            for (const HeaderName& h : language.names) {
                add(h.name, h.column);
            }
            for (const std::string_view word : language.genericAfter) {
                const std::string key = MatchKey(word);
                keys.after.push_back(key);
                keys.after.push_back("_" + key);
            }
            for (const std::string_view word : language.genericBefore) {
                const std::string key = MatchKey(word);
                // back() needs a character, so no word in genericBefore may reduce to an empty
                // key.
                keys.before.push_back(key.back() == '\'' ? key : key + "_");
            }
            languages.push_back(std::move(keys));
        }
        return languages;
    }();
    return tables;
}

// Strictly longer, so something is left once the end is cut off: a generic word alone never counts
// as a compound with an empty name. StartsWith keeps the same rule.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.size() > start.size() && text.substr(0, start.size()) == start;
}

bool Stands(std::span<const Column> columns, Column column) {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// Characters that may join a date and a time in one header: "Date/Time",
// "날짜 시간", "Datum-Zeit".
bool IsJoiner(char c) { return c == '_' || c == '/' || c == '&' || c == '+'; }

// A date name and a time name joined: "날짜/시간", "Datum/Uhrzeit", "日付時刻".
bool IsDateAndTime(std::string_view key) {
    for (std::size_t cut = 1; cut < key.size(); ++cut) {
        // UTF-8 continuation bytes have the form 10xxxxxx; cutting before one would split a
        // character.
        if ((static_cast<unsigned char>(key[cut]) & 0xC0) == 0x80) {
            continue;  // inside a character
        }
        std::string_view date = key.substr(0, cut);
        std::string_view time = key.substr(cut);
        // Joiners are stripped on both sides of the cut, so "Date & Time", with the key
        // "date_&_time", can be cut after "date" and still leave "time".
        while (!date.empty() && IsJoiner(date.back())) {
            date.remove_suffix(1);
        }
        while (!time.empty() && IsJoiner(time.front())) {
            time.remove_prefix(1);
        }
        if (date.empty() || time.empty()) {
            continue;
        }
        const auto& table = NameTable();
        const auto d = table.find(std::string(date));
        const auto t = table.find(std::string(time));
        // Each half must name its one column and no other; an ambiguous half is not taken as proof
        // of a date or a time.
        if (d != table.end() && t != table.end() && Stands(d->second, Column::Date) &&
            Stands(t->second, Column::Time) && d->second.size() == 1 && t->second.size() == 1) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Column> CompoundColumns(std::string_view headerName) {
    if (headerName.size() > kLongestCompound) {
        return {};  // no name and word run so long; and every cut of a long header would be tried
    }
    const std::string key = MatchKey(headerName);
    // A full name may itself end in a generic word, as "shadow_angle" does, and must not be taken
    // apart again.
    if (!CandidateColumns(headerName).empty()) {
        return {};
    }
    std::vector<Column> columns;
    // Merges without duplicates, since the language's own table and the English one may both give
    // the same column.
    const auto take = [&columns](const std::unordered_map<std::string, std::vector<Column>>& names,
                                 std::string_view name) {
        const auto at = names.find(std::string(name));
        if (at == names.end()) {
            return;
        }
        for (const Column c : at->second) {
            if (!Stands(columns, c)) {
                columns.push_back(c);
            }
        }
    };
    // The name in the word's language, or one of the names every language
    // borrows from English ("Valeur de longitude", "Lat Grad").
    const LanguageKeys& english = LanguageTables().front();
    // The search doesn't stop at the first hit: splits in several languages may point to different
    // columns, and the caller gets them all.
    for (const LanguageKeys& language : LanguageTables()) {
        for (const std::string& word : language.after) {
            if (EndsWith(key, word)) {
                const std::string_view name = std::string_view(key).substr(0, key.size() - word.size());
                take(language.names, name);
                take(english.names, name);
            }
        }
        for (const std::string& word : language.before) {
            if (StartsWith(key, word)) {
                const std::string_view name = std::string_view(key).substr(word.size());
                take(language.names, name);
                take(english.names, name);
            }
        }
    }
    // Tried only when no generic word fitted, so a compound with a word goes before a joined date
    // and time.
    if (columns.empty() && IsDateAndTime(key)) {
        columns.push_back(Column::Timestamp);
    }
    return columns;
}

// Makes two passes over the names of this column: first for one that the whole key misspells, then
// for one that stands inside the key. The result is a match key, not the name as the user wrote
// it.
std::optional<std::string> NameInside(std::string_view headerName, Column column) {
    if (headerName.size() > kLongestCompound) {
        return std::nullopt;
    }
    const std::string key = MatchKey(headerName);
    std::optional<std::string> best;
    constexpr std::size_t kShortest = 3;  // bytes: "lat", or one CJK character
    // A name misspelt: a letter off a name of five or more, two off one of eight.
    std::size_t bestDistance = 3;
    for (const auto& [name, columns] : NameTable()) {
        // Lengths more than two bytes apart mean a distance above two, so such names are skipped
        // before the costly comparison. Names under five bytes are left out, as a letter changed
        // in them easily makes another word.
        if (name.size() < 5 || !Stands(columns, column) || key.size() > name.size() + 2 ||
            name.size() > key.size() + 2) {
            continue;
        }
        const std::size_t distance = EditDistance(key, name);
        // "lattitude" is 1 from "latitude", whose 8 bytes allow 2; "month", with 5, allows 1. As
        // bestDistance starts at 3, above any accepted distance, best is set before a tie reads
        // it. Ties go to the alphabetically first name, because the table's own order is
        // unspecified.
        if (distance <= (name.size() >= 8 ? 2u : 1u) &&
            (distance < bestDistance || (distance == bestDistance && name < *best))) {
            bestDistance = distance;
            best = name;
        }
    }
    // A misspelling of the whole header is preferred to any name contained in it.
    if (best) {
        return best;
    }
    // A name of letters starts a word of the header ("Schattenmessung"); a
    // CJK name may stand anywhere, as CJK writes no blanks.
    const auto inside = [&key](const std::string& name) {
        // In UTF-8 a first byte of 0xE3 or more means U+3000 or above, where kana and Han
        // characters lie.
        const bool cjk = static_cast<unsigned char>(name.front()) >= 0xE3;
        // Every occurrence is tried, not just the first: in "plate_lat" the "lat" after "p" is
        // refused and the one after the underscore accepted. What follows the name is not looked
        // at.
        for (std::size_t at = key.find(name); at != std::string::npos; at = key.find(name, at + 1)) {
            if (cjk || at == 0 || key[at - 1] == '_' || key[at - 1] == '/' || key[at - 1] == '.') {
                return true;
            }
        }
        return false;
    };
    for (const auto& [name, columns] : NameTable()) {
        // The longest name wins, being the most specific: "shadow_angle" over "shadow". Equal
        // lengths are settled alphabetically, again to be independent of the table's order.
        if (name.size() >= kShortest && name.size() < key.size() && Stands(columns, column) && inside(name) &&
            (!best || name.size() > best->size() || (name.size() == best->size() && name < *best))) {
            best = name;
        }
    }
    return best;
}

// The span points into the static table, so it outlives the call; an unknown name gives an empty
// one.
std::span<const Column> CandidateColumns(std::string_view headerName) {
    const auto& table = NameTable();
    const auto at = table.find(MatchKey(headerName));
    return at == table.end() ? std::span<const Column>() : std::span<const Column>(at->second);
}

// An unknown name and an ambiguous one both give nothing; CandidateColumns tells them apart.
std::optional<Column> KnownColumn(std::string_view headerName) {
    const std::span<const Column> candidates = CandidateColumns(headerName);
    return candidates.size() == 1 ? std::optional(candidates.front()) : std::nullopt;
}

namespace {

// "umbrant_" or "umbrant_N_" (N of digits) at the start of a match key: its length, or 0.
std::size_t AnswerPrefixLength(std::string_view key) {
    constexpr std::string_view kStart = "umbrant_";
    if (!key.starts_with(kStart)) {
        return 0;
    }
    // For "umbrant_2_azimuth" end moves from 8 to 9 past the digit, finds the underscore there,
    // and the prefix is 10 long. "umbrant_azimuth" has no digits and gives 8.
    std::size_t end = kStart.size();
    while (end < key.size() && key[end] >= '0' && key[end] <= '9') {
        ++end;
    }
    if (end == kStart.size()) {
        return end;
    }
    // Digits without an underscore after them belong to the name, so only "umbrant_" counts as the
    // prefix.
    return end < key.size() && key[end] == '_' ? end + 1 : kStart.size();
}

}  // namespace

PreviousAnswers FindPreviousAnswers(const std::vector<std::string>& header) {
    // The lengths of these two lists, 5 and 7, must agree with PreviousAnswers::Count, and "utc"
    // must stay at index 3 in both for PreviousAnswerUtc.
    constexpr std::string_view kPlain[] = {"azimuth", "altitude", "y", "utc", "note"};
    constexpr std::string_view kCompass[] = {"azimuth",     "altitude",          "y",   "utc",
                                             "declination", "model_declination", "note"};
    std::vector<std::string> keys;
    keys.reserve(header.size());
    for (const std::string& name : header) {
        keys.push_back(MatchKey(name));
    }
    // The set starting at field i with this prefix, in this order.
    const auto fits = [&keys](std::size_t i, std::span<const std::string_view> names, std::string_view prefix) {
        // A set cut short by the end of the header doesn't count, and the loop below never reads
        // past the keys.
        if (i + names.size() > keys.size()) {
            return false;
        }
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string& key = keys[i + k];
            // With the lengths equal, the two starts_with tests amount to full equality with
            // prefix plus name, without building a string.
            if (key.size() != prefix.size() + names[k].size() || !key.starts_with(prefix) ||
                !std::string_view(key).substr(prefix.size()).starts_with(names[k])) {
                return false;
            }
        }
        return true;
    };
    PreviousAnswers found;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The prefix is read from the azimuth field and then demanded of all the other fields, so
        // sets with different prefixes don't mix.
        const std::string_view prefix = std::string_view(keys[i]).substr(0, AnswerPrefixLength(keys[i]));
        if (std::string_view(keys[i]).substr(prefix.size()) != "azimuth") {
            continue;
        }
        // The fifth field tells the two sets apart, "declination" here and "note" in the plain
        // one, so at most one of them fits.
        if (fits(i, kCompass, prefix)) {
            // The loop goes on, so a later set replaces this one. The prefix is copied because it
            // views keys, which end with this call.
            found = {static_cast<int>(i), true, std::string(prefix)};
        } else if (fits(i, kPlain, prefix)) {
            found = {static_cast<int>(i), false, std::string(prefix)};
        }
    }
    return found;
}

int PreviousAnswerUtc(const std::vector<std::string>& header) {
    const PreviousAnswers previous = FindPreviousAnswers(header);
    // The test for -1 must come before the addition, or a header without answers would give field
    // 2. With the azimuth in field 4 the moment is in field 7.
    return previous.first < 0 ? -1 : previous.first + 3;
}

}  // namespace series
