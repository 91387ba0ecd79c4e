#include "convert/AnswerText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace convert {
namespace {

constexpr int kSignificantDigits = 18;  // the expansion that is rounded
constexpr int kPrecision = 5;           // significant digits kept at most
constexpr int kDecimals = 1;            // decimals kept at most and shown

// A magnitude's decimal digits d0 d1 d2 ... with d0 standing for 10^exponent.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// The expansion of |value| (finite, non-zero) to 18 significant digits.
DecimalDigits Expand(double magnitude) {
    char buffer[48];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                         std::chars_format::scientific, kSignificantDigits - 1);
    // "d.ddddddddddddddddde+XX"
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const auto e = text.find('e');
    DecimalDigits out;
    out.digits.push_back(text[0]);
    out.digits.append(text.substr(2, e - 2));
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), end, out.exponent);
    return out;
}

// Cuts the digits after the one standing for 10^lastPlace and rounds half
// away from zero on the first cut digit. The result's digits stand for
// 10^exponent down to 10^lastPlace; a carry may add a leading digit.
DecimalDigits RoundAt(const DecimalDigits& in, int lastPlace) {
    const int kept = in.exponent - lastPlace + 1;  // may be 0 or negative
    DecimalDigits out;
    out.exponent = in.exponent;
    const int firstCut = kept;
    const char cutDigit =
        firstCut >= 0 && firstCut < static_cast<int>(in.digits.size()) ? in.digits[firstCut] : '0';
    if (kept > 0) {
        out.digits = in.digits.substr(0, static_cast<std::size_t>(kept));
    } else {
        // Every kept place lies above the leading digit: they are all zero.
        out.exponent = lastPlace;
        out.digits = "0";
    }
    if (cutDigit >= '5') {
        int i = static_cast<int>(out.digits.size()) - 1;
        while (i >= 0 && out.digits[i] == '9') {
            out.digits[i--] = '0';
        }
        if (i >= 0) {
            ++out.digits[i];
        } else {
            out.digits.insert(out.digits.begin(), '1');
            ++out.exponent;
        }
    }
    return out;
}

QString Fixed(bool negative, const DecimalDigits& d, const QString& separator) {
    // d.exponent >= lastPlace = -1 here; the digits reach down to 10^-1.
    std::string integer;
    std::string fraction;
    if (d.exponent < 0) {
        integer = "0";
        fraction = d.digits;  // exponent is -1: one digit for 10^-1
    } else {
        integer = d.digits.substr(0, static_cast<std::size_t>(d.exponent) + 1);
        fraction = d.digits.substr(static_cast<std::size_t>(d.exponent) + 1);
        integer.append(static_cast<std::size_t>(d.exponent) + 1 - integer.size(), '0');
    }
    fraction.resize(kDecimals, '0');
    const bool allZero = integer.find_first_not_of('0') == std::string::npos &&
                         fraction.find_first_not_of('0') == std::string::npos;
    QString out;
    if (negative && !allZero) {
        out += QLatin1Char('-');
    }
    out += QLatin1StringView(integer.data(), static_cast<qsizetype>(integer.size()));
    out += separator;
    out += QLatin1StringView(fraction.data(), static_cast<qsizetype>(fraction.size()));
    return out;
}

QString Exponent(bool negative, DecimalDigits d, const QString& separator) {
    d.digits.resize(kPrecision, '0');
    QString out;
    if (negative) {
        out += QLatin1Char('-');
    }
    out += QLatin1Char(d.digits[0]);
    out += separator;
    out += QLatin1StringView(d.digits.data() + 1, kPrecision - 1);
    out += QLatin1Char('E');
    out += d.exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
    out += QString::number(std::abs(d.exponent));
    return out;
}

}  // namespace

QString AnswerText(double value, const FormatSettings& settings) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    }
    const bool negative = std::signbit(value);
    if (value == 0.0) {
        return Fixed(false, DecimalDigits{"0", 0}, settings.decimalSeparator);
    }
    const DecimalDigits expansion = Expand(std::fabs(value));
    // The last kept place: five significant digits, but never past 10^-1.
    const int lastPlace = std::max(expansion.exponent - (kPrecision - 1), -kDecimals);
    const DecimalDigits rounded = RoundAt(expansion, lastPlace);
    if (rounded.exponent >= kPrecision) {
        return Exponent(negative, rounded, settings.decimalSeparator);
    }
    return Fixed(negative, rounded, settings.decimalSeparator);
}

}  // namespace convert
