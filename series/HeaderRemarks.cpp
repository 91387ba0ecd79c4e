// A header's remark read word by word: letter case and accents aside
// ("Süd" is "sud"), the words of the languages the headers are read in,
// and a sign beside a direction ("E+ W-", "+E/-W") or a word saying it
// ("W negative", "east positive"). Single letters are English's: E, W, N
// and S; the letters other languages use (O is east in German and west in
// Spanish) are not guessed.

#include "series/HeaderRemarks.h"

#include "series/ExtendedForms.h"

#include <QString>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace series {
namespace {

using Words = std::initializer_list<const char16_t*>;

// Words that say nothing a value needs: units, "decimal", "in".
constexpr Words kUnitWords = {u"deg", u"degree", u"degrees", u"decimal", u"dec", u"dd", u"in", u"grad",
                              u"grade", u"grados", u"graus", u"gradi", u"degres", u"grader", u"graden",
                              u"asteet", u"astetta", u"stopnie", u"stopni", u"stupne", u"stupnu",
                              u"градусы", u"градусов", u"град", u"度", u"도"};
constexpr Words kEastWords = {u"e", u"east", u"eastern", u"este", u"leste", u"est", u"ost", u"oost", u"ita",
                              u"wschod", u"vychod", u"восток", u"восточная", u"вд", u"东", u"東", u"동",
                              u"东经", u"東経", u"동경"};
constexpr Words kWestWords = {u"w", u"west", u"western", u"oeste", u"ouest", u"ovest", u"westen", u"vast",
                              u"vest", u"lansi", u"zachod", u"zapad", u"запад", u"западная", u"зд", u"西",
                              u"서", u"西经", u"西経", u"서경"};
constexpr Words kNorthWords = {u"n", u"north", u"northern", u"norte", u"nord", u"noord", u"norr", u"pohjoinen",
                               u"polnoc", u"sever", u"север", u"северная", u"сш", u"北", u"북", u"北纬", u"北緯",
                               u"북위"};
constexpr Words kSouthWords = {u"s", u"south", u"southern", u"sur", u"sul", u"sud", u"zuid", u"syd", u"sor",
                               u"etela", u"poludnie", u"jih", u"юг", u"южная", u"юш", u"南", u"남", u"南纬",
                               u"南緯", u"남위"};
constexpr Words kPositiveWords = {u"positive", u"pos", u"positiv", u"positivo", u"positif", u"positief",
                                  u"dodatnie", u"kladna", u"положительная", u"正"};
constexpr Words kNegativeWords = {u"negative", u"neg", u"negativ", u"negativo", u"negatif", u"negatief",
                                  u"ujemne", u"zaporna", u"отрицательная", u"负", u"負"};
// A time's remark: the clock's zone, or its form.
constexpr Words kUtcWords = {u"utc", u"gmt", u"ut", u"z", u"zulu"};
constexpr Words kLocalWords = {u"local", u"locale", u"lokal", u"lokale", u"lokalny", u"lokalni", u"mistni",
                               u"paikallinen", u"ortszeit", u"lokalzeit", u"lt", u"местное", u"当地时间",
                               u"本地时间", u"当地", u"本地", u"現地時間", u"現地", u"현지", u"현지시간"};
constexpr Words kTimeFormWords = {u"h",     u"hh",   u"hhmm", u"hhmmss", u"mm",  u"m",    u"ss",    u"s",
                                  u"24h",   u"24",   u"hrs",  u"hr",     u"time", u"hora", u"heure", u"ora",
                                  u"zeit",  u"tijd", u"tid",  u"aika",   u"czas", u"cas",  u"время", u"clock",
                                  u"am",    u"pm"};

// An offset's remark: its unit.
constexpr Words kHourWords = {u"h",      u"hr",   u"hrs",    u"hour",   u"hours", u"hh",   u"mm",     u"hhmm",
                              u"decimal", u"dec", u"horas",  u"heures", u"ore",   u"stunden", u"uur", u"timer",
                              u"tunnit", u"godziny", u"hodiny", u"часы", u"час",   u"小时", u"時間",   u"시간"};

bool In(const QString& word, Words words) {
    return std::any_of(words.begin(), words.end(), [&](const char16_t* w) { return word == QStringView(w); });
}

// Folded as header names are matched: case, accents and the letters that
// carry their mark inside.
QString Folded(const QString& text) {
    const QString wide = text.normalized(QString::NormalizationForm_KD).toCaseFolded();
    QString out;
    for (const QChar c : wide) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        switch (c.unicode()) {
        case u'ø': out += QLatin1Char('o'); break;
        case u'ł': out += QLatin1Char('l'); break;
        case u'ß': out += QStringLiteral("ss"); break;
        default: out += c;
        }
    }
    return out.normalized(QString::NormalizationForm_C);  // Hangul syllables whole again
}

// The remark's words and signs, in order: a sign is "+" or "-".
std::vector<QString> Tokens(std::string_view remark) {
    const QString text = Folded(QString::fromUtf8(remark.data(), static_cast<qsizetype>(remark.size())));
    std::vector<QString> tokens;
    QString word;
    const auto end = [&] {
        if (!word.isEmpty()) {
            tokens.push_back(word);
            word.clear();
        }
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            word += c;
            continue;
        }
        end();
        if (c == u'+') {
            tokens.emplace_back(QStringLiteral("+"));
        } else if (c == u'-' || c == u'\u2212' || c == u'\u2013') {
            tokens.emplace_back(QStringLiteral("-"));
        }
    }
    end();
    return tokens;
}

// A direction remark: the values count along (+1) or against (-1) the way
// east or north; 0 when it says something else.
int Direction(const std::vector<QString>& tokens, Words along, Words against, Words otherAxis) {
    struct Seen {
        int sense;
        std::size_t at;
    };
    std::vector<Seen> directions;
    std::vector<Seen> signs;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        if (In(t, along)) {
            directions.push_back({1, i});
        } else if (In(t, against)) {
            directions.push_back({-1, i});
        } else if (t == u"+" || In(t, kPositiveWords)) {
            signs.push_back({1, i});
        } else if (t == u"-" || In(t, kNegativeWords)) {
            signs.push_back({-1, i});
        } else if (In(t, otherAxis) || !In(t, kUnitWords)) {
            return 0;
        }
    }
    if (directions.empty()) {
        return 0;
    }
    const bool oneWay = std::all_of(directions.begin(), directions.end(),
                                    [&](const Seen& d) { return d.sense == directions.front().sense; });
    if (oneWay) {
        // "W", "West (negative)": the values count west unless a sign says
        // they are negative there (then they count east as they stand).
        const bool allSame = std::all_of(signs.begin(), signs.end(),
                                         [&](const Seen& s) { return s.sense == signs.front().sense; });
        if (!allSame) {
            return 0;
        }
        return signs.empty() ? directions.front().sense : directions.front().sense * signs.front().sense;
    }
    // Both ways, each with its sign: before the words ("+E/-W") or after them ("E+ W-").
    if (signs.size() != directions.size()) {
        return 0;
    }
    const bool signsFirst = signs.front().at < directions.front().at;
    int sense = 0;
    for (std::size_t k = 0; k < directions.size(); ++k) {
        const std::size_t expected = signsFirst ? directions[k].at - 1 : directions[k].at + 1;
        if (signs[k].at != expected) {
            return 0;
        }
        const int s = directions[k].sense * signs[k].sense;  // +1: the way east (north) counts positive
        if (sense != 0 && s != sense) {
            return 0;
        }
        sense = s;
    }
    return sense;
}

HeaderRemark TimeRemark(std::string_view remark) {
    HeaderRemark result;
    // "UTC+2", "GMT-07:00": the clock's offset, said whole.
    const std::vector<QString> tokens = Tokens(remark);
    if (!tokens.empty() && In(tokens.front(), kUtcWords) && tokens.size() > 1 &&
        (tokens[1] == u"+" || tokens[1] == u"-")) {
        try {
            result.offsetHours = ParseUtcOffset(remark);
            result.meaning = HeaderRemark::Meaning::Utc;
        } catch (const convert::EConvertError&) {
            result.meaning = HeaderRemark::Meaning::Unknown;
        }
        return result;
    }
    bool utc = false, local = false;
    for (const QString& t : tokens) {
        if (In(t, kUtcWords)) {
            utc = true;
        } else if (In(t, kLocalWords)) {
            local = true;
        } else if (!In(t, kTimeFormWords) && t != u"+" && t != u"-") {
            result.meaning = HeaderRemark::Meaning::Unknown;
            return result;
        }
    }
    if (utc && local) {
        result.meaning = HeaderRemark::Meaning::Unknown;
    } else if (utc) {
        result.meaning = HeaderRemark::Meaning::Utc;
    }
    return result;
}

// "dd/mm/yyyy", "MM-DD-YY", "jj/mm/aaaa" (jour, année), "TT.MM.JJJJ" (Tag, Jahr).
HeaderRemark DateRemark(std::string_view remark) {
    HeaderRemark result;
    const std::string lower = Folded(QString::fromUtf8(remark.data(), static_cast<qsizetype>(remark.size())))
                                  .toStdString();
    const bool french = lower.find('a') != std::string::npos;
    std::string qt;
    bool letters = true;
    for (std::size_t i = 0; i < lower.size() && letters; ++i) {
        switch (lower[i]) {
        case 'd': case 't': qt += 'd'; break;
        case 'm': qt += 'M'; break;
        case 'y': case 'a': qt += 'y'; break;
        case 'j': qt += french ? 'd' : 'y'; break;
        case '/': case '.': case '-': case ' ': qt += lower[i]; break;
        default: letters = false;
        }
    }
    if (letters) {
        if (const auto format = NumericDateFormat::FromQtFormat(qt)) {
            result.meaning = HeaderRemark::Meaning::DateOrder;
            result.dateFormat = format;
            return result;
        }
    }
    // "Date (local)" says what a date is anyway.
    const std::vector<QString> tokens = Tokens(remark);
    const bool local = !tokens.empty() && std::all_of(tokens.begin(), tokens.end(), [](const QString& t) {
        return In(t, kLocalWords) || t == u"time" || t == u"date";
    });
    result.meaning = local ? HeaderRemark::Meaning::Nothing : HeaderRemark::Meaning::Unknown;
    return result;
}

}  // namespace

std::string RemarkOf(std::string_view header) {
    std::string_view name = TrimmedBlanks(header);
    if (name.empty() || (name.back() != ')' && name.back() != ']')) {
        return {};
    }
    const char open = name.back() == ')' ? '(' : '[';
    const std::size_t start = name.rfind(open);
    if (start == std::string_view::npos || start == 0) {
        return {};
    }
    return std::string(TrimmedBlanks(name.substr(start + 1, name.size() - start - 2)));
}

HeaderRemark ReadRemark(std::string_view header, Column column) {
    const std::string remark = RemarkOf(header);
    HeaderRemark result;
    if (remark.empty()) {
        return result;
    }
    const auto direction = [&](int sense) {
        result.meaning = sense > 0   ? HeaderRemark::Meaning::Nothing
                         : sense < 0 ? HeaderRemark::Meaning::Negated
                                     : HeaderRemark::Meaning::Unknown;
        return result;
    };
    const auto onlyUnits = [&](const std::vector<QString>& tokens) {
        return std::all_of(tokens.begin(), tokens.end(), [](const QString& t) { return In(t, kUnitWords); });
    };
    switch (column) {
    case Column::Longitude: {
        const std::vector<QString> tokens = Tokens(remark);
        return onlyUnits(tokens) ? result : direction(Direction(tokens, kEastWords, kWestWords, kNorthWords));
    }
    case Column::Latitude: {
        const std::vector<QString> tokens = Tokens(remark);
        if (onlyUnits(tokens)) {
            return result;
        }
        // "S" with "N" and "E" read as south; "E" of a latitude is no direction.
        return direction(Direction(tokens, kNorthWords, kSouthWords, kEastWords));
    }
    case Column::Time:
    case Column::Timestamp: return TimeRemark(remark);
    case Column::Date: return DateRemark(remark);
    case Column::HoursToGmt:
    case Column::UtcOffset: {
        // "(h)", "(hours)": a unit; anything else could turn the offset's sign.
        const std::vector<QString> tokens = Tokens(remark);
        const bool units = std::all_of(tokens.begin(), tokens.end(), [](const QString& t) { return In(t, kHourWords); });
        result.meaning = units ? HeaderRemark::Meaning::Nothing : HeaderRemark::Meaning::Unknown;
        return result;
    }
    default: return result;
    }
}

}  // namespace series
