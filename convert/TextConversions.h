#pragma once
// Text to number and text to time of day, each accepting exactly the syntax
// of its field and nothing else. Blanks are space characters only; digits are
// ASCII 0 to 9.

#include "convert/FormatSettings.h"

#include <QStringView>

#include <cstdint>

namespace convert {

// A real field: blanks, optional sign, mantissa with the locale's decimal
// separator (a lone separator is 0), optional exponent "e"/"E" with optional
// sign and digits (none means 0; a digit after the exponent reached 500 is
// bad), blanks. Gives the nearest double; too small gives a subnormal or a
// signed 0. Throws EConvertError on bad text and EOverflow when the value
// rounds beyond the largest double.
double TextToReal(QStringView text, const FormatSettings& settings);

// An integer field: blanks, then either a signed decimal in the 32-bit range
// or a hexadecimal pattern of at most FFFFFFFF after "$", "x", "X", "0x" or
// "0X", read as two's complement ($FFFFFFFF is -1). Nothing may follow.
// Throws EConvertError.
std::int32_t TextToInteger(QStringView text);

// A time field: hours, optional minutes and seconds after the settings' time
// separator, an optional morning or afternoon marker before or after (the
// locale's designators or "AM"/"PM", letter case ignored), blanks around
// every part. Gives the time of day as a fraction of a day, 0 <= t < 1.
// Throws EConvertError, also for hours, minutes or seconds out of range.
double TextToTime(QStringView text, const FormatSettings& settings);

// The time of day of hours, minutes and seconds, as a fraction of a day,
// computed as TextToTime computes it.
inline double TimeOfDayOf(int hour, int minute, int second) {
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0) / 86400000.0;
}

// A clock time in whole hours, minutes and seconds.
struct ClockTime {
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
};

// Splits a time of day (fraction of a day) by truncating the hours and the
// minutes and rounding the seconds half to even. hour*3600 + minute*60 +
// second is the typed time, though a part may come out as 60 with the one
// before it one lower (0.13.0 gives 0, 12, 60).
ClockTime SplitTimeOfDay(double timeOfDay);

}  // namespace convert
