#pragma once
// Dates as files write them: ISO 8601 (2001-06-21, also 2001-6-1) and the
// numeric short date of a locale or of a format the user gives (06/21/2001,
// 21.06.01, 2001/06/21). Day and month order come from the format alone,
// never from the values.

#include "convert/ConvertErrors.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLocale;

namespace series {

struct CalendarDate {
    int year = 0, month = 0, day = 0;
};

// A numeric date format: day, month and year in some order with literal
// text around them.
class NumericDateFormat {
public:
    // From Qt's date format letters: d or dd, M or MM, yy or yyyy, each once,
    // literal text between them (in single quotes where it holds letters).
    // Nothing for any other format: month or day names, a part missing.
    static std::optional<NumericDateFormat> FromQtFormat(std::string_view format);

    // The locale's short date format, when it is numeric.
    static std::optional<NumericDateFormat> OfLocale(const QLocale& locale);

    // The date in text, by this format: day and month of one or two digits,
    // the year of two (1930 to 2029, as spreadsheets read them) or four; a
    // blank in the format stands for any number of blanks, and text that
    // ends the format may be left out. Nothing unless it is a real date.
    std::optional<CalendarDate> Read(std::string_view text) const;

    // The format as people write it: "MM/DD/YYYY".
    std::string Example() const;

    // The order of its parts: "dmy", "mdy", "ymd", ...
    std::string Order() const;

    // The date in text written in this format's order with any of the
    // separators ".", "/" and "-", blanks after them (21. 6. 2001), and an
    // end "." (01. 6. 21.); or year first with four digits in any order's
    // file (2001/06/21, 2001.6.21); or as CJK dates write it (2001年6月21日,
    // 01年6月21日, 2001년 6월 21일). A two-digit year read in this order
    // whose separator is not the locale's could as well be year first
    // (01-6-21 under d.MM.yyyy): refused, throwing AmbiguousDate with both
    // readings. Nothing when it is none of these, or no real date.
    // withTwoDigitYears false: only year first with four digits and the CJK
    // forms.
    std::optional<CalendarDate> ReadFlexibly(std::string_view text, bool withTwoDigitYears = true) const;

    // Separators the locale's own programs write besides the format's own
    // (Danish dates with "-" where Qt's format has ".").
    void AddNativeSeparators(std::string_view separators) { native_ += separators; }

private:
    enum class Part { Day, Month, Year, Text };
    struct Token {
        Part part;
        std::string text;  // literal text, for Part::Text
    };
    std::vector<Token> tokens_;
    std::string native_;  // separators of the locale's own dates
};

// A date that a locale's order cannot place: two readings, both real. A
// bad value like any other, with the readings to say.
class AmbiguousDate : public convert::EConvertError {
public:
    AmbiguousDate(CalendarDate asOrdered, CalendarDate yearFirst)
        : convert::EConvertError("a date that could be read two ways"), asOrdered(asOrdered), yearFirst(yearFirst) {}
    // "could be 2021-06-01 or 2001-06-21: give the order with --date-format"
    std::string Reason() const;
    CalendarDate asOrdered, yearFirst;
};

// ISO 8601 calendar date YYYY-MM-DD, month and day of one or two digits;
// blanks around. Nothing unless it is a real date (2001-02-29 is not).
std::optional<CalendarDate> ReadIsoDate(std::string_view text);

// text without the blanks (spaces) around it.
std::string_view TrimmedBlanks(std::string_view text);

// Whether the year, month and day name a day of the Gregorian calendar.
bool IsRealDate(int year, int month, int day);

}  // namespace series
