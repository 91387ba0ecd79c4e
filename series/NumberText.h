#pragma once
// Numbers written with a fixed count of decimals and the file's decimal
// separator (UTF-8), as the output, the summary and the notes give them.

#include <string>
#include <string_view>

namespace series {

// Correctly rounded (half to even on the exact binary value), no sign on a
// value that rounds to zero: -0.0004 with 3 decimals is "0.000".
void AppendFixed(std::string& out, double value, int decimals, std::string_view decimalSeparator);

// AppendFixed with three decimals, the common case without the general
// conversion.
void AppendFixed3(std::string& out, double value, std::string_view decimalSeparator);

// The common case of AppendFixed3 written at p: a magnitude below a
// million, not within 1e-6 of a half thousandth; at most kMostFixed3Bytes
// and the separator. Gives the end, or nullptr (nothing written) for any
// other value, which AppendFixed3 alone writes.
constexpr std::size_t kMostFixed3Bytes = 11;  // "-999999", "999" and the separator
char* PutFixed3(char* p, double value, std::string_view decimalSeparator);

// The shortest text that reads back as value ("70", "70.5"), with the
// decimal separator for the point.
void AppendShortest(std::string& out, double value, std::string_view decimalSeparator);

// value (0 <= value < 100) as two digits at p, from a table of the pairs
// "00" to "99"; gives the end.
inline char* PutTwoDigits(char* p, int value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    p[0] = kPairs[2 * value];
    p[1] = kPairs[2 * value + 1];
    return p + 2;
}

// std::floor(x) for |x| < 2^63, by truncation to a whole number: the
// conversions are exact (a double that large is whole already), and a
// truncation above x is one too many. Without SSE4.1 this spares floor's
// library call.
inline double FloorOf(double x) {
    const auto whole = static_cast<double>(static_cast<long long>(x));
    return whole > x ? whole - 1.0 : whole;
}

// std::llround(x) for 0 <= x < 2^52: the whole part (exact), one more when
// the exact remainder reaches one half.
inline long long RoundHalfUpOf(double x) {
    const auto whole = static_cast<long long>(x);
    return x - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

// A UTC offset in hours as +hh:mm, rounded to the minute: "-07:00", "+05:30".
std::string OffsetText(double hours);

}  // namespace series
