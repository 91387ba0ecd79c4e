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
    QString wide = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                       .normalized(QString::NormalizationForm_KD)
                       .toCaseFolded();
    QString out;
    out.reserve(wide.size());
    for (const QChar c : wide) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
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

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string_view CanonicalName(Column column) { return kNames[static_cast<int>(column)]; }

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

std::string MatchKey(std::string_view headerName) {
    const std::string folded = IsAscii(headerName) ? std::string() : Folded(headerName);
    std::string_view name = WithoutRemark(TrimmedBlanks(folded.empty() ? headerName : std::string_view(folded)));
    if (name.size() > 1 && name.back() == '.') {
        name = TrimmedBlanks(name.substr(0, name.size() - 1));
    }
    std::string key;
    key.reserve(name.size());
    for (const char c : name) {
        if (c == '-' || c == '_' || IsBlank(c)) {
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
    static const auto table = [] {
        std::unordered_map<std::string, std::vector<Column>> names;
        const auto add = [&names](std::string_view name, Column column) {
            std::vector<Column>& columns = names[MatchKey(name)];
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
        for (const HeaderName& h : kHeaderNames) {
            add(h.name, h.column);
        }
        return names;
    }();
    return table;
}

}  // namespace

std::span<const Column> CandidateColumns(std::string_view headerName) {
    const auto& table = NameTable();
    const auto at = table.find(MatchKey(headerName));
    return at == table.end() ? std::span<const Column>() : std::span<const Column>(at->second);
}

std::optional<Column> KnownColumn(std::string_view headerName) {
    const std::span<const Column> candidates = CandidateColumns(headerName);
    return candidates.size() == 1 ? std::optional(candidates.front()) : std::nullopt;
}

int PreviousAnswerUtc(const std::vector<std::string>& header) {
    int azimuth = -1;
    bool y = false;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string key = MatchKey(header[i]);
        if (key == "azimuth" && azimuth < 0) {
            azimuth = static_cast<int>(i);
        }
        y = y || key == "y";
    }
    if (azimuth < 0 || !y) {
        return -1;
    }
    for (std::size_t i = static_cast<std::size_t>(azimuth) + 1; i < header.size(); ++i) {
        if (MatchKey(header[i]) == "utc") {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace series
