/*
 * Reads dates, UTC offsets, clock times and timestamps by trying one form after another, with
 * convert::EConvertError as the sign that a form does not fit. ParseTimestamp turns minus signs
 * into "-", then splits the text into a date, a time and an optional offset, and hands each to the
 * functions that also read them alone. AmbiguousDate derives from EConvertError, so a catch that
 * goes on to the next form must deal with it first where its two readings are to reach the caller.
 */
#include "series/ExtendedForms.h"

#include "convert/Calculation.h"
#include "convert/ConvertErrors.h"
#include "series/MinusSigns.h"

#include <QString>

#include <cmath>
#include <optional>

namespace series {
namespace {

[[noreturn]] void Bad() { throw convert::EConvertError("not of its form"); }

// ASCII digits only, whatever the C locale; the bytes of a multi-byte UTF-8 character never match.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where "utc" or "gmt" (any letter case) starts in text, or npos.
std::size_t FindZoneWord(std::string_view text) {
    // Written as i + 3 <= size because size() - 3 would wrap around for texts shorter than three
    // bytes.
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        const char a = Lower(text[i]), b = Lower(text[i + 1]), c = Lower(text[i + 2]);
        if ((a == 'u' && b == 't' && c == 'c') || (a == 'g' && b == 'm' && c == 't')) {
            return i;
        }
    }
    return std::string_view::npos;
}

// A run of digits at the front of text, taken off it, with its length.
int TakeDigits(std::string_view& text, std::size_t& count) {
    count = 0;
    int value = 0;
    while (count < text.size() && IsDigit(text[count])) {
        // The value stops at nine digits, so it cannot overflow an int, while count runs on:
        // 1234567890 gives 123456789 and a count of 10. Callers have to check count before they
        // use the value.
        value = count < 9 ? value * 10 + (text[count] - '0') : value;
        ++count;
    }
    text.remove_prefix(count);
    return value;
}

}  // namespace

CalendarDate ParseIsoDate(std::string_view text) {
    const auto date = ReadIsoDate(text);
    if (!date) {
        Bad();
    }
    return *date;
}

// ISO comes first, so 2001-06-21 reads the same under any format. Read goes before ReadFlexibly so
// that a text exactly in the format is taken without the check for a second reading: under
// dd-MM-yy, 01-06-21 is 1 June 2021. An AmbiguousDate from ReadFlexibly passes through to the
// caller.
CalendarDate ParseDate(std::string_view text, const std::optional<NumericDateFormat>& format) {
    if (const auto iso = ReadIsoDate(text)) {
        return *iso;
    }
    if (format) {
        if (const auto date = format->Read(text)) {
            return *date;
        }
        if (const auto date = format->ReadFlexibly(text)) {
            return *date;
        }
    } else {
        // Without a locale's order, only what cannot be misread: year first
        // with four digits, and the CJK forms.
        static const std::optional<NumericDateFormat> yearFirst = NumericDateFormat::FromQtFormat("yyyy/MM/dd");
        // The dereference relies on FromQtFormat accepting the literal above, which has day, month
        // and year once each. The false keeps out two-digit years such as 01/06/21, whose order
        // nothing here can settle.
        if (const auto date = yearFirst->ReadFlexibly(text, false)) {
            return *date;
        }
    }
    Bad();
}

std::string WithAsciiMinus(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Each sign is a three-byte UTF-8 sequence: 1110xxxx 10xxxxxx 10xxxxxx.
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        // The length test comes first so that b(1) and b(2) stay inside the text. The bytes E2 88
        // 92 give 0x2000 + 0x200 + 0x12 = 0x2212, the Unicode minus sign. Bytes that start no
        // minus sign are copied singly, which leaves other characters intact.
        if (i + 2 < text.size() && (b(0) & 0xF0) == 0xE0 &&
            IsMinusSign(static_cast<char32_t>(((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F)))) {
            out.push_back('-');
            i += 3;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

namespace {

// No place's clock is further from UTC: the Date Line's west and east sides.
constexpr double kWestmostOffset = -12.0, kEastmostOffset = 14.0;

// Both limits are themselves allowed: 14.0 passes and 14.5 is refused.
double WithinOffsets(double hours) {
    if (hours < kWestmostOffset || hours > kEastmostOffset) {
        Bad();
    }
    return hours;
}

// Reads the form without checking the -12 to +14 range. UtcOffsetProblem needs that split to tell
// a well-formed offset that is too large from a text that is no offset at all.
double ParseOffsetHours(std::string_view original, std::string_view decimalSeparator) {
    const std::string ascii = WithAsciiMinus(original);
    std::string_view text = TrimmedBlanks(ascii);
    if (text.size() >= 3 && FindZoneWord(text.substr(0, 3)) == 0) {
        text = TrimmedBlanks(text.substr(3));
        if (text.empty()) {
            return 0.0;
        }
    }
    if (text == "Z" || text == "z") {
        return 0.0;
    }
    // The sign is held apart from the hours because an integer 0 cannot carry it: -00:30 has hours
    // 0 and must still give -0.5.
    double sign = 1.0;
    const bool signed_ = !text.empty() && (text.front() == '+' || text.front() == '-');
    if (signed_) {
        sign = text.front() == '-' ? -1.0 : 1.0;
        text.remove_prefix(1);
    }
    std::size_t digits = 0;
    int hours = TakeDigits(text, digits);
    int minutes = 0;
    // Four digits with nothing after them are tested before the limit of two digits below, which
    // would refuse them. 0530 arrives as 530 and splits into 5 hours and 30 minutes, 5.5.
    if (text.empty() && digits == 4) {  // hhmm
        minutes = hours % 100;
        hours /= 100;
    } else if (digits == 0 || digits > 2) {
        Bad();
    } else if (!text.empty() && text.front() == ':') {  // h:mm, hh:mm, hh:mm:ss
        text.remove_prefix(1);
        minutes = TakeDigits(text, digits);
        if (digits != 2) {
            Bad();
        }
        if (!text.empty() && text.front() == ':') {
            // A spreadsheet's time -07:00:00 for an offset typed -07:00;
            // without a sign, 17:30:00 is a clock time.
            if (!signed_) {
                Bad();
            }
            text.remove_prefix(1);
            const int seconds = TakeDigits(text, digits);
            // This form returns before the common check at the end, so it tests its own limits.
            if (digits != 2 || !text.empty() || hours > 23 || minutes > 59 || seconds > 59) {
                Bad();
            }
            return sign * (hours + minutes / 60.0 + seconds / 3600.0);
        }
        if (!text.empty()) {
            Bad();
        }
    } else if (!text.empty()) {  // decimal hours
        if (text.front() == '.') {
            text.remove_prefix(1);
        } else if (!decimalSeparator.empty() && text.starts_with(decimalSeparator)) {
            text.remove_prefix(decimalSeparator.size());
        } else {
            Bad();
        }
        const int fraction = TakeDigits(text, digits);
        // More than nine digits are refused because TakeDigits stops its value at nine, and
        // dividing by the full power of ten would then give too small a fraction. For 5.25 the
        // fraction is 25 / 100.
        if (digits == 0 || digits > 9 || !text.empty() || hours > 23) {
            Bad();
        }
        // A correctly rounded quotient: exact for the halves and quarters in use.
        return sign * (hours + fraction / std::pow(10.0, static_cast<double>(digits)));
    }
    if (hours > 23 || minutes > 59) {
        Bad();
    }
    return sign * (hours + minutes / 60.0);
}

}  // namespace

double ParseUtcOffset(std::string_view text, std::string_view decimalSeparator) {
    return WithinOffsets(ParseOffsetHours(text, decimalSeparator));
}

// Only meaningful for a text that ParseUtcOffset has already refused: when ParseOffsetHours
// succeeds here, the range is taken to be the reason, without testing it again.
std::string UtcOffsetProblem(std::string_view text, std::string_view decimalSeparator) {
    const std::string ascii = WithAsciiMinus(text);
    const std::string_view t = TrimmedBlanks(ascii);
    const bool signedText = !t.empty() && (t.front() == '+' || t.front() == '-');
    if (!signedText && t.find(':') != std::string_view::npos) {
        return "a clock time, not an offset from UTC";
    }
    try {
        ParseOffsetHours(text, decimalSeparator);
        return "beyond the offsets clocks keep, -12:00 to +14:00";
    } catch (const convert::EConvertError&) {
        return {};
    }
}

convert::ClockTime ParseColonTime(QStringView text, const convert::FormatSettings& format) {
    const qsizetype firstColon = text.indexOf(u':');
    if (firstColon < 0) {
        Bad();
    }
    // A fraction after the seconds ("." or "," as ISO 8601 has them, or the
    // decimal separator) is cut out, and rounds them half up.
    QString cut = text.toString();
    bool roundUp = false;
    const qsizetype secondColon = cut.indexOf(u':', firstColon + 1);
    if (secondColon >= 0) {
        qsizetype i = secondColon + 1;
        // isDigit also accepts the digits of other scripts, so the code is limited to ASCII as
        // well.
        while (i < cut.size() && cut[i].isDigit() && cut[i].unicode() < 0x80) {
            ++i;
        }
        qsizetype mark = 0;
        if (i < cut.size() && (cut[i] == u'.' || cut[i] == u',')) {
            mark = 1;
        } else if (!format.decimalSeparator.isEmpty() &&
                   QStringView(cut).mid(i).startsWith(format.decimalSeparator)) {
            mark = format.decimalSeparator.size();
        }
        if (mark > 0) {
            qsizetype j = i + mark;
            if (j >= cut.size() || cut[j] < u'0' || cut[j] > u'9') {
                Bad();
            }
            // The first digit decides alone, since a fraction is at least one half exactly when
            // its tenths are 5 or more: .5 rounds up, .499 does not.
            roundUp = cut[j] >= u'5';
            while (j < cut.size() && cut[j] >= u'0' && cut[j] <= u'9') {
                ++j;
            }
            // Only the mark and its digits go, so a designator after them is still there for
            // TextToTime: "2:30:15.6 PM" becomes "2:30:15 PM".
            cut.remove(i, j - i);
        }
    }
    convert::FormatSettings colons = format;
    colons.timeSeparator = QStringLiteral(":");
    const double day = convert::TextToTime(cut, colons);
    // The day fraction is a double, so it is rounded to whole seconds before the carry is added.
    // 10:30:15.6 gives 37815 + 1 = 37816, which is 10:30:16. The hours are not wrapped at 24.
    const int total = static_cast<int>(std::llround(day * 86400.0)) + (roundUp ? 1 : 0);
    return {total / 3600, total / 60 % 60, total % 60};
}

convert::ClockTime ParseMarkedTime(QStringView text, const convert::FormatSettings& format) {
    QStringView rest = text.trimmed();
    // A designator before or after: the locale's own (오후, 下午, 午後).
    int half = 0;  // 0 none, 1 morning, 2 afternoon
    const auto takeDesignator = [&](bool front) {
        // Empty designators are skipped because every text starts and ends with an empty string.
        // Once half is set no second designator is taken; one left in rest makes a number or mark
        // fail below.
        for (const auto& [designator, which] : {std::pair{format.timeAmString, 1}, std::pair{format.timePmString, 2}}) {
            if (half == 0 && !designator.isEmpty() &&
                (front ? rest.startsWith(designator, Qt::CaseInsensitive) : rest.endsWith(designator, Qt::CaseInsensitive))) {
                rest = front ? rest.mid(designator.size()).trimmed() : rest.chopped(designator.size()).trimmed();
                half = which;
            }
        }
    };
    takeDesignator(true);
    takeDesignator(false);
    // A number, then its mark, then blanks.
    const auto take = [&rest](std::u16string_view marks, int most) -> std::optional<int> {
        qsizetype digits = 0;
        int value = 0;
        while (digits < rest.size() && rest[digits].isDigit() && rest[digits].unicode() < 0x80 && digits < 3) {
            value = value * 10 + (rest[digits].unicode() - u'0');
            ++digits;
        }
        // The test for the end of rest must precede the look at rest[digits], the mark. Reading up
        // to three digits is enough to see that a number is too long.
        if (digits == 0 || digits > 2 || digits == rest.size() ||
            marks.find(static_cast<char16_t>(rest[digits].unicode())) == std::u16string_view::npos || value > most) {
            return std::nullopt;
        }
        rest = rest.mid(digits + 1).trimmed();
        return value;
    };
    const auto hour = take(u"\uC2DC\u65F6\u6642\u70B9", 23);  // 시 时 時 点
    if (!hour) {
        Bad();
    }
    convert::ClockTime clock{*hour, 0, 0};
    // Parts come in a fixed order, each needing the one before: 14時30分 gives hour 14 and minute
    // 30, and then rest is empty.
    if (!rest.isEmpty()) {
        const auto minute = take(u"\uBD84\u5206", 59);  // 분 分
        if (!minute) {
            Bad();
        }
        clock.minute = *minute;
        if (!rest.isEmpty()) {
            const auto second = take(u"\uCD08\u79D2", 59);  // 초 秒
            if (!second || !rest.isEmpty()) {
                Bad();
            }
            clock.second = *second;
        }
    }
    if (half != 0) {
        if (clock.hour < 1 || clock.hour > 12) {
            Bad();
        }
        // The remainder turns 12 into 0 before the afternoon's 12 is added: 12 in the morning is
        // 0, 12 in the afternoon is 12, and 오후 2시 is 14.
        clock.hour = clock.hour % 12 + (half == 2 ? 12 : 0);
    }
    return clock;
}

// The order settles texts that more than one form can read, in favour of the window's reading. If
// all three fail, the exception of ParseMarkedTime is the one that leaves.
convert::ClockTime ParseTimeColumn(QStringView text, const convert::FormatSettings& format) {
    try {
        return convert::SplitTimeOfDay(convert::TimeFieldToTimeOfDay(text, format));
    } catch (const convert::EConvertError&) {
    }
    try {
        return ParseColonTime(text, format);
    } catch (const convert::EConvertError&) {
        return ParseMarkedTime(text, format);
    }
}

namespace {

// The offset written after a time ("Z", "-07:00", " UTC+2"), taken off the
// end of rest; nothing when none is written.
std::optional<double> TakeOffset(std::string_view& rest, const TextForms& forms) {
    // Call this with the date already cut off, or a "-" in the date could pass for the offset's
    // sign. The zone word is looked for before a bare sign, so "10:30 UTC+2" leaves "10:30" and
    // not "10:30 UTC". A word or sign followed by no valid offset throws.
    std::optional<double> offset;
    if (const std::size_t word = FindZoneWord(rest); word != std::string_view::npos) {
        offset = ParseUtcOffset(rest.substr(word), forms.decimalSeparator);
        rest = TrimmedBlanks(rest.substr(0, word));
    } else if (!rest.empty() && (rest.back() == 'Z' || rest.back() == 'z')) {
        offset = 0.0;
        rest = TrimmedBlanks(rest.substr(0, rest.size() - 1));
    } else if (const std::size_t sign = rest.find_last_of("+-"); sign != std::string_view::npos) {
        offset = ParseUtcOffset(rest.substr(sign), forms.decimalSeparator);
        rest = TrimmedBlanks(rest.substr(0, sign));
    }
    return offset;
}

QString Utf16(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// ISO 8601 and the spreadsheets' form: the date up to a "T" right after an
// ISO date or up to the first blank, then a time with colons.
LocalTimestamp ParseDelimitedTimestamp(std::string_view text, const TextForms& forms) {
    LocalTimestamp stamp;
    std::size_t cut = text.find(' ');
    // A "T" counts only after a four-digit year and "-", and only before the first blank, so the T
    // of "UTC" later on does not split the text. 2001-06-21T10:30:00-07:00 is cut at 10, leaving
    // the clock 10:30:00 and the offset -7.
    if (text.size() > 4 && IsDigit(text[0]) && text[4] == '-') {
        const std::size_t t = text.find_first_of("Tt");
        if (t != std::string_view::npos && t < cut) {
            cut = t;
        }
    }
    if (cut == std::string_view::npos) {
        Bad();
    }
    stamp.date = ParseDate(text.substr(0, cut), forms.dateFormat);
    std::string_view rest = TrimmedBlanks(text.substr(cut + 1));
    stamp.utcOffsetHours = TakeOffset(rest, forms);
    stamp.clock = ParseColonTime(Utf16(rest), forms.format);
    return stamp;
}

bool EndsWithDayMark(std::string_view text) {
    constexpr std::string_view kDayMarks[] = {"\u65E5", "\uC77C"};  // 日 일
    for (const std::string_view mark : kDayMarks) {
        if (text.size() >= mark.size() && text.substr(text.size() - mark.size()) == mark) {
            return true;
        }
    }
    return false;
}

// Any date the date column reads, then any time the time column reads,
// with blanks between them or none after a CJK day mark: 2001년 6월 21일
// 8시 0분 0초, 2001年6月21日下午2时30分, 21.06.2001 10.30.0. Every place the
// two could part is tried; two different readings are no timestamp.
LocalTimestamp ParseJoinedTimestamp(std::string_view text, const TextForms& forms) {
    std::optional<LocalTimestamp> found;
    std::optional<AmbiguousDate> ambiguous;
    for (std::size_t cut = 1; cut < text.size(); ++cut) {
        if (text[cut] != ' ' && !EndsWithDayMark(text.substr(0, cut))) {
            continue;
        }
        const std::string_view date = TrimmedBlanks(text.substr(0, cut));
        std::string_view rest = TrimmedBlanks(text.substr(cut));
        // A number alone after the date could as well be an offset or a count.
        if (date.empty() || rest.find_first_not_of("0123456789 ") == std::string_view::npos) {
            // An empty rest is passed over here too, since the search then finds nothing.
            continue;
        }
        LocalTimestamp stamp;
        try {
            stamp.date = ParseDate(date, forms.dateFormat);
            // TakeOffset shortens rest, so it has to run before the time is read.
            stamp.utcOffsetHours = TakeOffset(rest, forms);
            stamp.clock = ParseTimeColumn(Utf16(rest), forms.format);
        } catch (const AmbiguousDate& twoWays) {
            // Kept rather than thrown at once, because a later cut may still give a definite
            // reading. It is thrown only when no cut does.
            ambiguous = twoWays;
            continue;
        } catch (const convert::EConvertError&) {
            continue;
        }
        const auto same = [](const LocalTimestamp& a, const LocalTimestamp& b) {
            return a.date.year == b.date.year && a.date.month == b.date.month && a.date.day == b.date.day &&
                   a.clock.hour == b.clock.hour && a.clock.minute == b.clock.minute &&
                   a.clock.second == b.clock.second && a.utcOffsetHours == b.utcOffsetHours;
        };
        // Several blanks in a row are several cuts with the same trimmed parts, so equal readings
        // have to be accepted. An offset not written differs from an offset of 0.
        if (found && !same(*found, stamp)) {
            Bad();
        }
        found = stamp;
    }
    if (!found) {
        if (ambiguous) {
            throw *ambiguous;
        }
        Bad();
    }
    return *found;
}

}  // namespace

LocalTimestamp ParseTimestamp(std::string_view original, const TextForms& forms) {
    const std::string ascii = WithAsciiMinus(original);
    // text and the pieces cut from it point into ascii, which must live until parsing ends.
    const std::string_view text = TrimmedBlanks(ascii);
    try {
        return ParseDelimitedTimestamp(text, forms);
    } catch (const AmbiguousDate&) {
        // Passed on without trying the joined form, so the caller gets both readings of the date.
        throw;
    } catch (const convert::EConvertError&) {
        return ParseJoinedTimestamp(text, forms);
    }
}

}  // namespace series
