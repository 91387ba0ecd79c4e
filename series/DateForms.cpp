/*
 * Reads calendar dates written in digits, either as ISO dates or by a locale's short date format.
 * FromQtFormat cuts a format into day, month, year and text tokens, and the other methods of
 * NumericDateFormat work from those tokens. Read follows them one by one, while ReadFlexibly takes
 * any three groups of digits and uses the tokens for the order and the usual separators. Both
 * return nothing for text they can't read, and check the result against the calendar with
 * IsRealDate. ReadFlexibly alone throws, with AmbiguousDate, when an unusual separator leaves two
 * real dates possible.
 */
#include "series/DateForms.h"

#include <QLocale>
#include <QString>

#include <cstdio>
#include <span>

namespace series {
namespace {

// Compares ASCII ranges, so the C locale has no say and no byte of a multi-byte UTF-8 character
// counts as a digit or a letter.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Text without the bidirectional marks some locales put in their formats
// (U+200E, U+200F, U+061C) and spreadsheets leave out.
std::string WithoutBidiMarks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("\xE2\x80\x8E") || rest.starts_with("\xE2\x80\x8F")) {
            // The loop's own ++i takes the last byte of the mark, so a three-byte mark adds 2 here
            // and the two-byte one below adds 1.
            i += 2;
        } else if (rest.starts_with("\xD8\x9C")) {
            i += 1;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// One to maxDigits digits at the front of text, taken off it.
std::optional<int> TakeNumber(std::string_view& text, std::size_t maxDigits) {
    std::size_t n = 0;
    int value = 0;
    while (n < text.size() && IsDigit(text[n])) {
        // Another digit after maxDigits refuses the whole run instead of splitting it: with a
        // limit of 2, "123" gives nothing, not 12 with a 3 left over. The text is shortened on
        // success alone.
        if (n == maxDigits) {
            return std::nullopt;
        }
        value = value * 10 + (text[n] - '0');
        ++n;
    }
    if (n == 0) {
        return std::nullopt;
    }
    text.remove_prefix(n);
    return value;
}

// Literal text of a format at the front of text, taken off it: a blank
// matches any number of blanks, none included.
bool TakeLiteral(std::string_view& text, std::string_view literal) {
    // A mismatch can leave text partly consumed, since the characters before it are already taken
    // off. Read relies on this for a last literal that breaks off early.
    for (const char c : literal) {
        if (c == ' ') {
            while (!text.empty() && text.front() == ' ') {
                text.remove_prefix(1);
            }
        } else if (!text.empty() && text.front() == c) {
            text.remove_prefix(1);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// Trims U+0020 alone, so a tab stays and makes the date unreadable. The result points into the
// caller's text and lives no longer than that.
std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

bool IsRealDate(int year, int month, int day) {
    // The month must be checked before it indexes kDays. The year has no range of its own here; it
    // only decides on 29 February, which 2000 has and 1900 has not.
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

std::optional<CalendarDate> ReadIsoDate(std::string_view text) {
    text = TrimmedBlanks(text);
    // Eight characters is the shortest form, as in 2001-6-1. The length test comes first because
    // the tests after it read text[0] to text[4] directly.
    if (text.size() < 8 || !IsDigit(text[0]) || !IsDigit(text[1]) || !IsDigit(text[2]) ||
        !IsDigit(text[3]) || text[4] != '-') {
        return std::nullopt;
    }
    CalendarDate date;
    date.year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    text.remove_prefix(5);
    const auto month = TakeNumber(text, 2);
    if (!month || text.empty() || text.front() != '-') {
        return std::nullopt;
    }
    text.remove_prefix(1);
    const auto day = TakeNumber(text, 2);
    // Text left after the day refuses the date, so a timestamp such as 2001-06-21 10:00 is not
    // read as its date part.
    if (!day || !text.empty() || !IsRealDate(date.year, *month, *day)) {
        return std::nullopt;
    }
    date.month = *month;
    date.day = *day;
    return date;
}

// Reads "dd/MM/yyyy" as Day, "/", Month, "/", Year. The count of letters is checked but not kept,
// so "d" and "dd" give equal tokens. Day, month and year must each occur exactly once, or there is
// no format.
std::optional<NumericDateFormat> NumericDateFormat::FromQtFormat(std::string_view format) {
    NumericDateFormat result;
    bool seen[3] = {false, false, false};
    std::string literal;
    // Literal bytes gather across quoted and unquoted stretches and become one Text token when a
    // date part or the end of the format is reached.
    const auto endLiteral = [&] {
        if (!literal.empty()) {
            result.tokens_.push_back({Part::Text, literal});
            literal.clear();
        }
    };
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '\'') {
            // Quoted text; '' is a quote.
            const std::size_t close = format.find('\'', i + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            literal += close == i + 1 ? std::string("'") : std::string(format.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        // Bytes of non-ASCII characters land here too, so marks such as 年 in a format become
        // literal text.
        if (!IsAsciiLetter(c)) {
            literal.push_back(c);
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) {
            ++run;
        }
        Part part;
        if (c == 'd' && run <= 2) {
            part = Part::Day;
        } else if (c == 'M' && run <= 2) {
            part = Part::Month;
        } else if (c == 'y' && (run == 2 || run == 4)) {
            part = Part::Year;
        } else {
            return std::nullopt;  // names, or letters that are no date part
        }
        // The part's value is the index, so Day, Month and Year have to be the values 0 to 2 of
        // Part.
        bool& once = seen[static_cast<int>(part)];
        if (once) {
            return std::nullopt;
        }
        once = true;
        endLiteral();
        result.tokens_.push_back({part, {}});
        i += run;
    }
    endLiteral();
    if (!seen[0] || !seen[1] || !seen[2]) {
        return std::nullopt;
    }
    // Done once the tokens are whole, as a mark is several bytes and the loop above gathers single
    // ones. Read strips the marks from its input as well, so the two sides match.
    for (Token& token : result.tokens_) {
        token.text = WithoutBidiMarks(token.text);
    }
    return result;
}

std::optional<NumericDateFormat> NumericDateFormat::OfLocale(const QLocale& locale) {
    std::optional<NumericDateFormat> format = FromQtFormat(locale.dateFormat(QLocale::ShortFormat).toStdString());
    // The C library's short date (its d_fmt) where its separator differs
    // from Qt's: Danish programs write 21-06-2001.
    if (format && locale.language() == QLocale::Danish) {
        format->AddNativeSeparators("-");
    }
    return format;
}

// Gives "dmy" for dd.MM.yyyy. ReadFlexibly indexes three letters of it, which holds for a format
// from FromQtFormat because that one demands all three parts.
std::string NumericDateFormat::Order() const {
    std::string order;
    for (const Token& token : tokens_) {
        switch (token.part) {
        case Part::Day: order += 'd'; break;
        case Part::Month: order += 'm'; break;
        case Part::Year: order += 'y'; break;
        case Part::Text: break;
        }
    }
    return order;
}

namespace {

// A year of two digits as spreadsheets read it (1930 to 2029), or of four.
int FullYear(int year, std::size_t digits) {
    // The digit count decides, not the value: "29" is 2029 and "30" is 1930, but "0029" stays the
    // year 29.
    return digits == 4 ? year : (year < 30 ? 2000 + year : 1900 + year);
}

struct Group {
    int value = 0;
    std::size_t digits = 0;
};

// Digits at the front of text.
std::optional<Group> TakeGroup(std::string_view& text, std::size_t most) {
    Group g;
    while (g.digits < text.size() && text[g.digits] >= '0' && text[g.digits] <= '9') {
        // Nine digits always fit an int, so a long run can't overflow; most must stay at 9 or
        // below for the value to be whole.
        if (g.digits < 9) {  // a longer run is refused below; its value is never read
            g.value = g.value * 10 + (text[g.digits] - '0');
        }
        ++g.digits;
    }
    if (g.digits == 0 || g.digits > most) {
        return std::nullopt;
    }
    text.remove_prefix(g.digits);
    return g;
}

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
}

// 2001年6月21日, 01年6月21日, 2001년 6월 21일 (the end mark may be left out).
std::optional<CalendarDate> ReadCjkDate(std::string_view text) {
    constexpr std::string_view kYear[] = {"\xE5\xB9\xB4", "\xEB\x85\x84"};   // 年 년
    constexpr std::string_view kMonth[] = {"\xE6\x9C\x88", "\xEC\x9B\x94"};  // 月 월
    constexpr std::string_view kDay[] = {"\xE6\x97\xA5", "\xEC\x9D\xBC"};    // 日 일
    // Takes the Chinese/Japanese or the Korean mark, with blanks on either side. False may leave
    // blanks skipped, which does no harm as the callers either give up or go on to the check for
    // an empty rest.
    const auto mark = [&text](std::span<const std::string_view> marks) {
        SkipBlanks(text);
        for (const std::string_view m : marks) {
            if (text.starts_with(m)) {
                text.remove_prefix(m.size());
                SkipBlanks(text);
                return true;
            }
        }
        return false;
    };
    const auto year = TakeGroup(text, 4);
    if (!year || (year->digits != 2 && year->digits != 4) || !mark(kYear)) {
        return std::nullopt;
    }
    const auto month = TakeGroup(text, 2);
    if (!month || !mark(kMonth)) {
        return std::nullopt;
    }
    const auto day = TakeGroup(text, 2);
    if (!day) {
        return std::nullopt;
    }
    // The result is ignored because the day mark is optional; anything else still left in text
    // fails the next check.
    mark(kDay);
    const CalendarDate d{FullYear(year->value, year->digits), month->value, day->value};
    if (!text.empty() || !IsRealDate(d.year, d.month, d.day)) {
        return std::nullopt;
    }
    return d;
}

}  // namespace

std::optional<CalendarDate> NumericDateFormat::ReadFlexibly(std::string_view original, bool withTwoDigitYears) const {
    const std::string plain = WithoutBidiMarks(TrimmedBlanks(original));
    if (const auto cjk = ReadCjkDate(plain)) {
        // The third byte tells the year's length once the date has been read: in 2001年6月21日 it is
        // the digit 0, in 01年6月21日 the first byte of the mark.
        if (withTwoDigitYears || plain.size() < 3 || (plain[2] >= '0' && plain[2] <= '9')) {
            return cjk;  // a year of four digits, or years of two allowed
        }
        return std::nullopt;
    }
    // Three groups of digits, one separator between them, blanks after it.
    std::string_view text = plain;
    Group groups[3];
    char separator = 0;
    for (int i = 0; i < 3; ++i) {
        const auto g = TakeGroup(text, 4);
        if (!g) {
            return std::nullopt;
        }
        groups[i] = *g;
        if (i < 2) {
            // The first separator found binds the second: 21/6/2001 passes, 21/6-2001 does not. A
            // blank may follow a separator but not stand before it, so "21. 6. 2001" passes and
            // "21 .6.2001" does not.
            if (text.empty() || (text.front() != '.' && text.front() != '/' && text.front() != '-') ||
                (separator != 0 && text.front() != separator)) {
                return std::nullopt;
            }
            separator = text.front();
            text.remove_prefix(1);
            SkipBlanks(text);
        }
    }
    // One closing dot is accepted after the last group, whichever separator was used, as in "21.
    // 6. 2001.".
    if (text == ".") {
        text.remove_prefix(1);
    }
    if (!text.empty()) {
        return std::nullopt;
    }
    const auto real = [](const CalendarDate& d) { return IsRealDate(d.year, d.month, d.day); };
    const CalendarDate yearFirst{FullYear(groups[0].value, groups[0].digits), groups[1].value, groups[2].value};
    // Four digits in front can only be a year, so the format's order is not asked and no other
    // reading is tried.
    if (groups[0].digits == 4) {
        return groups[1].digits <= 2 && groups[2].digits <= 2 && real(yearFirst) ? std::optional(yearFirst)
                                                                                   : std::nullopt;
    }
    // From here the first group is a day, a month or a short year, and the middle group is never a
    // four-digit year. Without withTwoDigitYears nothing gets past this point, 21.06.2001
    // included.
    if (groups[0].digits > 2 || groups[1].digits > 2 || !withTwoDigitYears) {
        return std::nullopt;
    }
    const std::string order = Order();
    // The groups read in an order: day and month of at most two digits, a
    // year of two or four.
    const auto readAs = [&groups](std::string_view parts) -> std::optional<CalendarDate> {
        CalendarDate date;
        for (std::size_t i = 0; i < 3; ++i) {
            const Group& g = groups[i];
            switch (parts[i]) {
            case 'd': date.day = g.value; break;
            case 'm': date.month = g.value; break;
            default: date.year = FullYear(g.value, g.digits); break;
            }
            if (parts[i] != 'y' && g.digits > 2) {
                return std::nullopt;
            }
            if (parts[i] == 'y' && g.digits != 2 && g.digits != 4) {
                return std::nullopt;
            }
        }
        return date;
    };
    const std::optional<CalendarDate> ordered = readAs(order);
    if (!ordered || !real(*ordered)) {
        return std::nullopt;
    }
    // A separator not the locale's own: the file may have been written in
    // another order (year first, day first, month first). One rule in every
    // locale: a date that reads as another real date in any other order is
    // never guessed.
    bool native = native_.find(separator) != std::string::npos;
    // A separator found in the format's own text counts as native, and the format's order is then
    // final: under dd/MM/yyyy, 05/06/2001 is 5 June without a look at the other orders.
    for (const Token& token : tokens_) {
        native = native || (token.part == Part::Text && token.text.find(separator) != std::string::npos);
    }
    if (!native) {
        for (const std::string_view other : {"ymd", "dmy", "mdy"}) {
            if (other == order) {
                continue;
            }
            const std::optional<CalendarDate> reading = readAs(other);
            // Two orders that give the same day are no conflict. Under "dmy" with a foreign
            // separator, 06-06-2001 is returned, but 05-06-2001 throws because "mdy" makes it 6
            // May.
            if (reading && real(*reading) &&
                (reading->year != ordered->year || reading->month != ordered->month || reading->day != ordered->day)) {
                // The second date is the first differing one in the sequence ymd, dmy, mdy, so it
                // need not be a year-first reading.
                throw AmbiguousDate(*ordered, *reading);
            }
        }
    }
    return ordered;
}

// The strict reader: separators must be those of the format, and native_ is not consulted. Digit
// counts are looser, so 1/6/01 and 01/06/2001 both fit dd/MM/yyyy.
std::optional<CalendarDate> NumericDateFormat::Read(std::string_view text) const {
    const std::string plain = WithoutBidiMarks(TrimmedBlanks(text));
    std::string_view rest = plain;
    int day = 0, month = 0, year = 0;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        const Token& token = tokens_[i];
        switch (token.part) {
        case Part::Text:
            // The format's closing text may be missing or cut short as long as the input ends
            // there, so a final "." can be left out. Anywhere else a mismatch refuses the date.
            if (!TakeLiteral(rest, token.text) && !(i + 1 == tokens_.size() && rest.empty())) {
                return std::nullopt;
            }
            break;
        case Part::Day:
        case Part::Month: {
            const auto value = TakeNumber(rest, 2);
            if (!value) {
                return std::nullopt;
            }
            (token.part == Part::Day ? day : month) = *value;
            break;
        }
        case Part::Year: {
            const std::size_t before = rest.size();
            const auto value = TakeNumber(rest, 4);
            // TakeNumber gives only the value, so the digits are counted by how much rest shrank.
            // Without the count, 01 and 0001 would look alike, and three digits would pass.
            const std::size_t digits = before - rest.size();
            if (!value || (digits != 2 && digits != 4)) {
                return std::nullopt;
            }
            year = digits == 4 ? *value : (*value < 30 ? 2000 + *value : 1900 + *value);
            break;
        }
        }
    }
    if (!rest.empty() || !IsRealDate(year, month, day)) {
        return std::nullopt;
    }
    return CalendarDate{year, month, day};
}

// The parts come out at full width whatever the format had, so d/M/yy gives DD/MM/YYYY.
std::string NumericDateFormat::Example() const {
    std::string example;
    for (const Token& token : tokens_) {
        switch (token.part) {
        case Part::Day: example += "DD"; break;
        case Part::Month: example += "MM"; break;
        case Part::Year: example += "YYYY"; break;
        case Part::Text: example += token.text; break;
        }
    }
    return example;
}

// For 05-06-2001 with the order "dmy" the text begins "could be 2001-06-05 or 2001-05-06". Both
// dates are shown in ISO form, so the message can't be misread in its turn.
std::string AmbiguousDate::Reason() const {
    const auto iso = [](const CalendarDate& d) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
        return std::string(text);
    };
    return "could be " + iso(asOrdered) + " or " + iso(yearFirst) + ": give the order with --date-format";
}

}  // namespace series
