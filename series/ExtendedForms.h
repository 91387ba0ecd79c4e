#pragma once
// The forms that files, spreadsheets and loggers write, beyond the window's
// fields: dates, UTC offsets, clock times with colons and timestamps.
// Blanks (spaces) may stand around each text. Each throws
// convert::EConvertError on a text that is not of its form.

#include "convert/FormatSettings.h"
#include "convert/TextConversions.h"
#include "series/DateForms.h"

#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace series {

// What the forms of a run depend on: the locale's decimal separator and
// designators, and the numeric date format of the locale or the user.
struct TextForms {
    convert::FormatSettings format;
    std::string decimalSeparator = ".";  // format's, as UTF-8
    std::optional<NumericDateFormat> dateFormat;
};

// text with each of kMinusSigns (series/MinusSigns.h) as "-".
std::string WithAsciiMinus(std::string_view text);

// A date: ISO 8601 (2001-06-21, 2001-6-1) or the numeric date format.
CalendarDate ParseDate(std::string_view text, const std::optional<NumericDateFormat>& format);

// ISO 8601 alone (2001-06-21, 2001-6-1).
CalendarDate ParseIsoDate(std::string_view text);

// The offset of local time from UTC, in hours (local = UTC + offset). An
// optional "UTC" or "GMT" before it (any letter case; alone it is 0), then
// "Z", or an optional sign (none is east, as spreadsheets drop the "+") and
// "hh:mm" or "h:mm", "hh:mm:ss", "hhmm", "hh" or "h", or decimal hours after
// "." or the decimal separator ("5.5", "-3.5"). Hours below 24, minutes and
// seconds below 60; "hh:mm:ss" only with its sign, as without one it is
// a clock time (17:30:00). Within -12:00 to +14:00, the offsets clocks
// keep. Any of kMinusSigns is a "-".
double ParseUtcOffset(std::string_view text, std::string_view decimalSeparator = ".");

// Why a text ParseUtcOffset refuses is no offset, when it looks like one:
// "a clock time, not an offset from UTC" (17:30:00, 9:15), "beyond the
// offsets clocks keep, -12:00 to +14:00" (+17:30); empty otherwise.
std::string UtcOffsetProblem(std::string_view text, std::string_view decimalSeparator = ".");

// A clock time with colons: H:MM or H:MM:SS, a fraction of a second after
// ".", "," or the decimal separator, a morning or afternoon designator before or
// after as the window takes them. The fraction is rounded to the second,
// half up, so 23:59:59.5 gives 24:00:00.
convert::ClockTime ParseColonTime(QStringView text, const convert::FormatSettings& format);

// A time whose hour, minute and second each carry their mark, as Korean,
// Chinese and Japanese write them: 8시 0분 0초, 오후 2시 30분, 8时0分0秒,
// 下午2时30分, 14時30分; the minute and second may be left out, and a
// designator of the locale's may stand before or after.
convert::ClockTime ParseMarkedTime(QStringView text, const convert::FormatSettings& format);

// A time column: the window's form (10.30.0, 7.30pm) exactly as the window
// reads it, else ParseColonTime, else ParseMarkedTime.
convert::ClockTime ParseTimeColumn(QStringView text, const convert::FormatSettings& format);

struct LocalTimestamp {
    CalendarDate date;
    convert::ClockTime clock;                  // may be 24:00:00 when the seconds round up
    std::optional<double> utcOffsetHours;      // local = UTC + offset; none when not written
};

// A local date and time, as ISO 8601 writes it (2001-06-21T10:30:00-07:00,
// a blank or "T" between, seconds optional) or as spreadsheets and loggers
// do (06/21/2001 10:30:00 AM): a date of ParseDate, a blank (or "T" after
// an ISO date), a time of ParseColonTime, and optionally an offset of
// ParseUtcOffset ("Z", "-07:00", " UTC+2"). Else any date of ParseDate
// and any time of ParseTimeColumn, with blanks between them or none after
// a CJK day mark (2001년 6월 21일 8시 0분 0초, 2001年6月21日8时0分): a text
// that parts into two different readings is none.
LocalTimestamp ParseTimestamp(std::string_view text, const TextForms& forms = {});

}  // namespace series
