#pragma once
// Dates as files write them: ISO 8601 (2001-06-21, also 2001-6-1) and the
// numeric short date of a locale or of a format the user gives (06/21/2001,
// 21.06.01, 2001/06/21). Day and month order come from the format alone,
// never from the values.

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

private:
    enum class Part { Day, Month, Year, Text };
    struct Token {
        Part part;
        std::string text;  // literal text, for Part::Text
    };
    std::vector<Token> tokens_;
};

// ISO 8601 calendar date YYYY-MM-DD, month and day of one or two digits;
// blanks around. Nothing unless it is a real date (2001-02-29 is not).
std::optional<CalendarDate> ReadIsoDate(std::string_view text);

// text without the blanks (spaces) around it.
std::string_view TrimmedBlanks(std::string_view text);

// Whether the year, month and day name a day of the Gregorian calendar.
bool IsRealDate(int year, int month, int day);

}  // namespace series
