#pragma once
// The forms that files and loggers write, beyond the window's fields: an
// ISO date, a UTC offset and an ISO timestamp. Blanks (spaces) may stand
// around each text. Each throws convert::EConvertError on a text that is not
// of its form.

#include "convert/TextConversions.h"

#include <cstdint>
#include <string_view>

namespace series {

struct CalendarDate {
    std::int32_t year = 0, month = 0, day = 0;
};

// YYYY-MM-DD, a real date of the Gregorian calendar (2001-02-29 is bad).
CalendarDate ParseIsoDate(std::string_view text);

// The offset of local time from UTC, in hours (local = UTC + offset): "Z",
// "+hh:mm", "-hh:mm", "+hhmm", "+hh", or decimal hours with the sign written
// and "." as the point ("+5.5", "-3.5"). Hours below 24, minutes below 60.
double ParseUtcOffset(std::string_view text);

struct LocalTimestamp {
    CalendarDate date;
    convert::ClockTime clock;   // may be 24:00:00 when the seconds round up
    double utcOffsetHours = 0;  // local = UTC + offset
};

// ISO 8601 local date and time with its offset: 2001-06-21T10:30:00-07:00,
// a blank allowed for the T, the seconds optional, fractional seconds (after
// "." or ",") rounded to the nearest second, half up. The offset takes the
// forms of ParseUtcOffset.
LocalTimestamp ParseTimestamp(std::string_view text);

}  // namespace series
