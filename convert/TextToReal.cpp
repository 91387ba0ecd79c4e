#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "convert/TextCursor.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace convert {
namespace {

// An exponent's digits are read while its value is below this bound.
constexpr int kExponentDigitBound = 500;

[[noreturn]] void Bad() { throw EConvertError("not a valid real number"); }

// Copies the mantissa to out in the one spelling from_chars reads, whatever
// the locale: its digits with a '.' between the integer and the fraction
// digits ("0" when there are no integer digits). Gives the new end of out.
char* ReadMantissa(TextCursor& in, const QString& separator, char* out) {
    char* const start = out;
    out = in.CopyDigits(out);
    const bool noIntegerDigits = out == start;
    const bool hasSeparator = in.Take(QStringView(separator));
    if (noIntegerDigits) {
        if (!hasSeparator) {
            Bad();  // the mantissa must not be empty
        }
        *out++ = '0';  // ".5" and a lone separator
    }
    if (hasSeparator) {
        *out++ = '.';
        out = in.CopyDigits(out);
    }
    return out;
}

// The decimal exponent of a mantissa's first non-zero digit ("0.05" gives
// -2); -1 when every digit is zero.
long long LeadingDigitExponent(std::string_view mantissa) {
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    const auto first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) {
        return -1;
    }
    const auto first64 = static_cast<long long>(first);
    const auto point64 = static_cast<long long>(point);
    return first < point ? point64 - first64 - 1 : point64 - first64;
}

// "e" or "E", an optional sign and digits, read until the value reaches the
// bound; 0 when there is no exponent at all.
int ReadExponent(TextCursor& in) {
    if (!in.Take(u'e') && !in.Take(u'E')) {
        return 0;
    }
    bool negative = false;
    if (in.Take(u'-')) {
        negative = true;
    } else {
        in.Take(u'+');
    }
    int exponent = 0;
    while (in.AtDigit()) {
        if (exponent >= kExponentDigitBound) {
            Bad();
        }
        exponent = exponent * 10 + in.TakeDigit();
    }
    return negative ? -exponent : exponent;
}

// Reads text, using buffer (room for the text's length plus 8) for the
// number's plain spelling.
inline double ReadReal(QStringView text, const QString& separator, char* buffer) {
    TextCursor in(text);
    in.SkipBlanks();
    bool negative = false;
    if (in.Take(u'-')) {
        negative = true;
    } else {
        in.Take(u'+');
    }
    char* end = ReadMantissa(in, separator, buffer);
    const std::string_view mantissa(buffer, static_cast<std::size_t>(end - buffer));
    const int exponent = ReadExponent(in);
    in.SkipBlanks();
    if (!in.AtEnd()) {
        Bad();
    }
    if (exponent != 0) {
        *end++ = 'e';
        end = std::to_chars(end, end + 6, exponent).ptr;  // at most "-4999"
    }

    double value = 0.0;
    const auto [parsed, ec] = std::from_chars(buffer, end, value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow alike; the magnitude tells.
        if (LeadingDigitExponent(mantissa) + exponent >= 0) {
            throw EOverflow();
        }
        value = 0.0;  // below half the smallest subnormal
    } else if (ec != std::errc() || parsed != end) {
        Bad();  // cannot happen for the spelling built above
    }
    return negative ? -value : value;
}

// A text too long for the stack buffer below: the spelling goes on the heap.
[[gnu::noinline]] double ReadLongReal(QStringView text, const QString& separator) {
    std::string buffer(static_cast<std::size_t>(text.size()) + 8, '\0');
    return ReadReal(text, separator, buffer.data());
}

}  // namespace

double TextToReal(QStringView text, const FormatSettings& settings) {
    // The plain spelling is never longer than the text plus a "0" and "e-4999".
    constexpr qsizetype kShortText = 88;
    if (text.size() > kShortText) {
        return ReadLongReal(text, settings.decimalSeparator);
    }
    char buffer[kShortText + 8];
    return ReadReal(text, settings.decimalSeparator, buffer);
}

}  // namespace convert
