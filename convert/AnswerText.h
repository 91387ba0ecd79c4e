#pragma once
// The answer text of a Y angle.

#include "convert/FormatSettings.h"

#include <QString>

#include <string>
#include <string_view>

namespace convert {

// Fixed notation with precision 5 and one decimal: the value's decimal
// expansion to 18 significant digits is cut after at most five significant
// digits and at most one decimal, the last kept digit raised when the first
// cut digit is 5 or more (123.25 gives "123.3", 359.96 gives "360.0").
// No sign on a value that rounds to zero, the settings' decimal separator,
// exactly one decimal. A value that rounds to 100000 or more in magnitude is
// written with five significant digits and an exponent ("1.2346E+5"); NaN and
// the infinities are "NAN", "INF" and "-INF".
QString AnswerText(double value, const FormatSettings& settings);

// The same text appended to out as UTF-8, with separator (UTF-8) for the
// decimal separator.
void AppendAnswerText(std::string& out, double value, std::string_view separator);

// The same text written at p, at most kMostAnswerTextBytes and the
// separator; gives the end.
constexpr std::size_t kMostAnswerTextBytes = 24;  // "-1.2346E+308" at most
char* PutAnswerText(char* p, double value, std::string_view separator);

// The number the answer text shows, as reading that text gives it: 123.25
// gives 123.3, 0.04 gives 0, 123456 gives 123460; NaN and the infinities
// as they are, and a text past the largest double an infinity.
double AnswerNumber(double value);

}  // namespace convert
