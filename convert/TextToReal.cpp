#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "convert/TextCursor.h"

#include <charconv>
#include <string>

namespace convert {
namespace {

// An exponent's digits are read while its value is below this bound.
constexpr int kExponentDigitBound = 500;

[[noreturn]] void Bad() { throw EConvertError("not a valid real number"); }

// The mantissa as read: its digits with a '.' between the integer and the
// fraction digits, and the decimal exponent of its first non-zero digit.
struct Mantissa {
    std::string digits;
    long long leadingExponent = -1;  // -1 when the mantissa is zero
};

Mantissa ReadMantissa(TextCursor& in, const QString& separator) {
    Mantissa m;
    long long integerDigits = 0;
    long long firstNonZero = -1;  // index among all digits read
    long long count = 0;
    while (in.AtDigit()) {
        const int d = in.TakeDigit();
        if (d != 0 && firstNonZero < 0) firstNonZero = count;
        m.digits.push_back(static_cast<char>('0' + d));
        ++count;
    }
    integerDigits = count;
    const bool hasSeparator = in.Take(QStringView(separator));
    if (count == 0 && !hasSeparator) {
        Bad();  // the mantissa must not be empty
    }
    if (count == 0) {
        m.digits.push_back('0');  // ".5" and a lone separator
    }
    if (hasSeparator) {
        m.digits.push_back('.');
        while (in.AtDigit()) {
            const int d = in.TakeDigit();
            if (d != 0 && firstNonZero < 0) firstNonZero = count;
            m.digits.push_back(static_cast<char>('0' + d));
            ++count;
        }
    }
    if (firstNonZero >= 0) {
        m.leadingExponent = integerDigits - 1 - firstNonZero;
    }
    return m;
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

}  // namespace

double TextToReal(QStringView text, const FormatSettings& settings) {
    TextCursor in(text);
    in.SkipBlanks();
    bool negative = false;
    if (in.Take(u'-')) {
        negative = true;
    } else {
        in.Take(u'+');
    }
    Mantissa mantissa = ReadMantissa(in, settings.decimalSeparator);
    const int exponent = ReadExponent(in);
    in.SkipBlanks();
    if (!in.AtEnd()) {
        Bad();
    }

    // A copy in the one spelling from_chars reads, whatever the locale.
    std::string& normalised = mantissa.digits;
    normalised.push_back('e');
    normalised += std::to_string(exponent);
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow alike; the magnitude tells.
        if (mantissa.leadingExponent + exponent >= 0) {
            throw EOverflow();
        }
        value = 0.0;  // below half the smallest subnormal
    } else if (ec != std::errc() || end != normalised.data() + normalised.size()) {
        Bad();  // cannot happen for the copy built above
    }
    return negative ? -value : value;
}

}  // namespace convert
