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

// The answer in ASCII around the decimal separator: "before", then the
// separator when there is one (not for "NAN", "INF", "-INF"), then "after".
struct AnswerPieces {
    char before[kPrecision + 3];  // "-" and up to six digits
    int beforeLength = 0;
    bool separated = true;
    char after[16];  // one digit, or four digits and "E+ddd"
    int afterLength = 0;

    void Word(const char* word) {
        beforeLength = 0;
        for (const char* c = word; *c != '\0'; ++c) {
            before[beforeLength++] = *c;
        }
        separated = false;
    }
};

// Digits reaching down to 10^-1, as "[-]integer<separator>fraction".
AnswerPieces Fixed(bool negative, const DecimalDigits& d) {
    AnswerPieces out;
    char* integer = out.before;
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
    if (negative && zero) {
        std::copy(integer + 1, integer + length, integer);  // a value that rounds to zero has no sign
        --length;
    }
    out.beforeLength = length;
    out.after[0] = fraction;
    out.afterLength = kDecimals;
    return out;
}

// Five significant digits and an exponent: "[-]d<separator>ddddE+x".
AnswerPieces Exponent(bool negative, const DecimalDigits& d) {
    AnswerPieces out;
    if (negative) {
        out.before[out.beforeLength++] = '-';
    }
    out.before[out.beforeLength++] = d.digit[0];
    char* rest = out.after;
    int restLength = 0;
    for (int i = 1; i < kPrecision; ++i) {
        rest[restLength++] = i < d.count ? d.digit[i] : '0';
    }
    rest[restLength++] = 'E';
    rest[restLength++] = d.exponent < 0 ? '-' : '+';
    restLength = static_cast<int>(
        std::to_chars(rest + restLength, rest + sizeof out.after, std::abs(d.exponent)).ptr - rest);
    out.afterLength = restLength;
    return out;
}

// Below 10^4 the last kept place is always 10^-1: the answer's tenths by
// one product and a floor. The product is within 1e-11 of value x 10 and
// the 18-digit expansion within 1e-13, so a fraction of a tenth farther
// than 1e-6 from one half rounds as the expansion's first cut digit does.
// Ties, near-ties and larger values go to the expansion. Gives false when
// it does not apply.
bool CommonTenths(double value, unsigned& tenths) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e4)) {
        return false;
    }
    const double scaled = magnitude * 10.0;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;  // exact
    if (std::fabs(fraction - 0.5) <= 1e-6) {
        return false;
    }
    tenths = static_cast<unsigned>(whole) + (fraction > 0.5 ? 1u : 0u);
    return true;
}

// The whole degrees of a common answer as digits at p; gives the end. A
// value below 10^4 rounds to at most 10000 (9999.96 gives 10000.0).
char* PutWholeDegrees(char* p, unsigned whole) {
    if (whole >= 100) {
        if (whole >= 1000) {
            if (whole >= 10000) {
                *p++ = static_cast<char>('0' + whole / 10000);
            }
            *p++ = static_cast<char>('0' + whole / 1000 % 10);
        }
        *p++ = static_cast<char>('0' + whole / 100 % 10);
    }
    if (whole >= 10) {
        *p++ = static_cast<char>('0' + whole / 10 % 10);
    }
    *p++ = static_cast<char>('0' + whole % 10);
    return p;
}

bool CommonFixed(double value, AnswerPieces& out) {
    unsigned tenths = 0;
    if (!CommonTenths(value, tenths)) {
        return false;
    }
    char* p = out.before;
    if (value < 0 && tenths != 0) {
        *p++ = '-';  // a value that rounds to zero has no sign
    }
    p = PutWholeDegrees(p, tenths / 10);
    out.beforeLength = static_cast<int>(p - out.before);
    out.after[0] = static_cast<char>('0' + tenths % 10);
    out.afterLength = kDecimals;
    return true;
}

AnswerPieces Answer(double value) {
    AnswerPieces out;
    if (std::isnan(value)) {
        out.Word("NAN");
        return out;
    }
    if (std::isinf(value)) {
        out.Word(value < 0 ? "-INF" : "INF");
        return out;
    }
    if (CommonFixed(value, out)) {
        return out;
    }
    const bool negative = value < 0;
    const DecimalDigits expansion = Expand(std::fabs(value));
    // The last kept place: five significant digits, but never past 10^-1.
    const int lastPlace = std::max(expansion.exponent - (kPrecision - 1), -kDecimals);
    const DecimalDigits rounded = RoundAt(expansion, lastPlace);
    if (rounded.exponent >= kPrecision) {
        return Exponent(negative, rounded);
    }
    return Fixed(negative, rounded);
}

}  // namespace

QString AnswerText(double value, const FormatSettings& settings) {
    const AnswerPieces pieces = Answer(value);
    const QString& separator = settings.decimalSeparator;
    const qsizetype separatorLength = pieces.separated ? separator.size() : 0;
    QString out(pieces.beforeLength + separatorLength + pieces.afterLength, Qt::Uninitialized);
    const auto latin1 = [](char c) { return QChar(QLatin1Char(c)); };
    QChar* p = out.data();
    p = std::transform(pieces.before, pieces.before + pieces.beforeLength, p, latin1);
    if (pieces.separated) {
        p = std::copy(separator.cbegin(), separator.cend(), p);
    }
    std::transform(pieces.after, pieces.after + pieces.afterLength, p, latin1);
    return out;
}

static_assert(sizeof AnswerPieces::before + sizeof AnswerPieces::after <= kMostAnswerTextBytes);

namespace {

// The few bytes of a piece, copied one by one: cheaper than a call of
// memmove for so few.
char* PutBytes(char* p, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        *p++ = bytes[i];
    }
    return p;
}

}  // namespace

char* PutAnswerText(char* p, double value, std::string_view separator) {
    unsigned tenths = 0;
    if (separator.size() == 1 && CommonTenths(value, tenths)) {
        // Most answers, as CommonFixed spells them, written in place.
        if (value < 0 && tenths != 0) {
            *p++ = '-';
        }
        p = PutWholeDegrees(p, tenths / 10);
        *p++ = separator[0];
        *p++ = static_cast<char>('0' + tenths % 10);
        return p;
    }
    const AnswerPieces pieces = Answer(value);
    p = PutBytes(p, pieces.before, static_cast<std::size_t>(pieces.beforeLength));
    if (pieces.separated && separator.size() == 1) {
        *p++ = separator[0];  // most often
    } else if (pieces.separated) {
        p = PutBytes(p, separator.data(), separator.size());
    }
    return PutBytes(p, pieces.after, static_cast<std::size_t>(pieces.afterLength));
}

void AppendAnswerText(std::string& out, double value, std::string_view separator) {
    char text[64];  // the text and a separator of a few bytes, in one append
    if (separator.size() <= sizeof text - kMostAnswerTextBytes) {
        out.append(text, static_cast<std::size_t>(PutAnswerText(text, value, separator) - text));
        return;
    }
    const AnswerPieces pieces = Answer(value);
    out.append(pieces.before, static_cast<std::size_t>(pieces.beforeLength));
    if (pieces.separated) {
        out += separator;
    }
    out.append(pieces.after, static_cast<std::size_t>(pieces.afterLength));
}

double AnswerNumber(double value) {
    unsigned tenths = 0;
    if (CommonTenths(value, tenths)) {
        // Both exact, so one division gives the double nearest the text.
        const double number = static_cast<double>(tenths) / 10.0;
        return value < 0 && tenths != 0 ? -number : number;
    }
    if (std::isnan(value)) {
        return value;
    }
    char text[kMostAnswerTextBytes];
    const char* end = PutAnswerText(text, value, ".");
    double number = value;  // the infinities: "INF" and "-INF"
    if (std::from_chars(text, end, number).ec == std::errc::result_out_of_range) {
        return std::copysign(HUGE_VAL, value);  // "1.7977E+308", past the largest double, as strtod reads it
    }
    return number;
}

}  // namespace convert
