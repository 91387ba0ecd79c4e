#include "convert/AnswerText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace convert {
namespace {

constexpr int kSignificantDigits = 18;  // the expansion that is rounded
constexpr int kPrecision = 5;           // significant digits kept at most
constexpr int kDecimals = 1;            // decimals kept at most and shown

// A magnitude's decimal digits d[0] d[1] ... with d[0] standing for
// 10^exponent. One spare place for a carry.
struct DecimalDigits {
    char digit[kSignificantDigits + 1];
    int count = 0;
    int exponent = 0;
};

// The expansion of a finite, non-zero magnitude to 18 significant digits.
DecimalDigits Expand(double magnitude) {
    char text[32];  // "d.ddddddddddddddddde+XXX"
    const char* end = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, kSignificantDigits - 1).ptr;
    DecimalDigits out;
    out.digit[0] = text[0];
    std::copy(text + 2, text + 1 + kSignificantDigits, out.digit + 1);
    out.count = kSignificantDigits;
    const char* e = text + 2 + (kSignificantDigits - 1) + 1;  // after the 'e'
    std::from_chars(e + (*e == '+'), end, out.exponent);
    return out;
}

// Cuts the digits after the one standing for 10^lastPlace and rounds half
// away from zero on the first cut digit; a carry may add a leading digit.
DecimalDigits RoundAt(const DecimalDigits& in, int lastPlace) {
    const int kept = in.exponent - lastPlace + 1;  // may be 0 or negative
    const char firstCut = kept >= 0 && kept < in.count ? in.digit[kept] : '0';
    DecimalDigits out;
    if (kept > 0) {
        std::copy(in.digit, in.digit + kept, out.digit);
        out.count = kept;
        out.exponent = in.exponent;
    } else {
        // Every kept place lies above the leading digit: they are all zero.
        out.digit[0] = '0';
        out.count = 1;
        out.exponent = lastPlace;
    }
    if (firstCut >= '5') {
        int i = out.count - 1;
        while (i >= 0 && out.digit[i] == '9') {
            out.digit[i--] = '0';
        }
        if (i >= 0) {
            ++out.digit[i];
        } else {
            std::copy_backward(out.digit, out.digit + out.count, out.digit + out.count + 1);
            out.digit[0] = '1';
            ++out.count;
            ++out.exponent;
        }
    }
    return out;
}

// "before", the separator and "after" (both ASCII) in one allocation.
QString Join(const char* before, int beforeLength, const QString& separator, const char* after,
             int afterLength) {
    QString out(beforeLength + separator.size() + afterLength, Qt::Uninitialized);
    const auto latin1 = [](char c) { return QChar(QLatin1Char(c)); };
    QChar* p = out.data();
    p = std::transform(before, before + beforeLength, p, latin1);
    p = std::copy(separator.cbegin(), separator.cend(), p);
    std::transform(after, after + afterLength, p, latin1);
    return out;
}

// Digits reaching down to 10^-1, as "[-]integer<separator>fraction".
QString Fixed(bool negative, const DecimalDigits& d, const QString& separator) {
    char integer[kPrecision + 3];
    int length = 0;
    bool zero = true;
    if (negative) {
        integer[length++] = '-';
    }
    if (d.exponent < 0) {
        integer[length++] = '0';
    } else {
        for (int place = 0; place <= d.exponent; ++place) {
            const char c = place < d.count ? d.digit[place] : '0';
            zero = zero && c == '0';
            integer[length++] = c;
        }
    }
    const int fractionIndex = d.exponent + 1;
    const char fraction = fractionIndex >= 0 && fractionIndex < d.count ? d.digit[fractionIndex] : '0';
    zero = zero && fraction == '0';
    const int skip = negative && zero ? 1 : 0;  // a value that rounds to zero has no sign
    return Join(integer + skip, length - skip, separator, &fraction, kDecimals);
}

// Five significant digits and an exponent: "[-]d<separator>ddddE+x".
QString Exponent(bool negative, const DecimalDigits& d, const QString& separator) {
    char lead[2];
    int leadLength = 0;
    if (negative) {
        lead[leadLength++] = '-';
    }
    lead[leadLength++] = d.digit[0];
    char rest[16];
    int restLength = 0;
    for (int i = 1; i < kPrecision; ++i) {
        rest[restLength++] = i < d.count ? d.digit[i] : '0';
    }
    rest[restLength++] = 'E';
    rest[restLength++] = d.exponent < 0 ? '-' : '+';
    restLength = static_cast<int>(
        std::to_chars(rest + restLength, rest + sizeof rest, std::abs(d.exponent)).ptr - rest);
    return Join(lead, leadLength, separator, rest, restLength);
}

}  // namespace

QString AnswerText(double value, const FormatSettings& settings) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    }
    if (value == 0.0) {
        DecimalDigits zero;
        zero.digit[0] = '0';
        zero.count = 1;
        return Fixed(false, zero, settings.decimalSeparator);
    }
    const bool negative = value < 0;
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
