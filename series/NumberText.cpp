#include "series/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace series {

void AppendFixed(std::string& out, double value, int decimals, std::string_view decimalSeparator) {
    char text[400];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string_view digits(text, error == std::errc() ? static_cast<std::size_t>(end - text) : 0);
    if (digits.starts_with('-') && digits.find_first_not_of("0.", 1) == std::string_view::npos) {
        digits.remove_prefix(1);  // "-0.000"
    }
    for (const char c : digits) {
        if (c == '.') {
            out += decimalSeparator;
        } else {
            out.push_back(c);
        }
    }
}

namespace {

// n as decimal digits at p; gives the end. Most numbers written are below
// a thousand.
char* PutWhole(char* p, std::uint32_t n) {
    if (n < 10) {
        *p++ = static_cast<char>('0' + n);
        return p;
    }
    if (n < 100) {
        return PutTwoDigits(p, static_cast<int>(n));
    }
    if (n < 1000) {
        *p++ = static_cast<char>('0' + n / 100);
        return PutTwoDigits(p, static_cast<int>(n % 100));
    }
    return std::to_chars(p, p + 10, n).ptr;
}

}  // namespace

char* PutFixed3(char* p, double value, std::string_view decimalSeparator) {
    // Most values: thousandths by one product and a floor. Below 1e6 the
    // product is within 1.2e-7 of value x 1000, so a fraction farther than
    // 1e-6 from one half rounds as the exact value does. Ties, near-ties and
    // the rest go to the correctly rounded conversion.
    if (!(std::fabs(value) < 1e6)) {
        return nullptr;
    }
    const double scaled = value * 1000.0;
    const double whole = FloorOf(scaled);  // |scaled| < 1e9
    const double fraction = scaled - whole;  // exact
    if (!(std::fabs(fraction - 0.5) > 1e-6)) {
        return nullptr;
    }
    const auto thousandths = static_cast<std::int64_t>(fraction > 0.5 ? whole + 1.0 : whole);
    const auto magnitude = static_cast<std::uint32_t>(thousandths < 0 ? -thousandths : thousandths);
    if (thousandths < 0) {
        *p++ = '-';  // never "-0.000": zero thousandths has no sign
    }
    p = PutWhole(p, magnitude / 1000);  // at most 1000000
    if (decimalSeparator.size() == 1) {
        *p++ = decimalSeparator[0];  // most often
    } else {
        p = std::copy(decimalSeparator.begin(), decimalSeparator.end(), p);
    }
    const auto rest = static_cast<int>(magnitude % 1000);
    *p++ = static_cast<char>('0' + rest / 100);
    return PutTwoDigits(p, rest % 100);
}

void AppendFixed3(std::string& out, double value, std::string_view decimalSeparator) {
    char text[64];  // the digits and a separator of a few bytes, in one append
    if (decimalSeparator.size() <= sizeof text - kMostFixed3Bytes) {
        if (char* end = PutFixed3(text, value, decimalSeparator)) {
            out.append(text, static_cast<std::size_t>(end - text));
            return;
        }
    }
    AppendFixed(out, value, 3, decimalSeparator);
}

void AppendShortest(std::string& out, double value, std::string_view decimalSeparator) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    for (const char* p = text; ec == std::errc() && p != end; ++p) {
        if (*p == '.') {
            out += decimalSeparator;
        } else {
            out.push_back(*p);
        }
    }
}

std::string OffsetText(double hours) {
    const long long minutes = std::llround(std::fabs(hours) * 60.0);
    std::string text(1, hours < 0 ? '-' : '+');
    const std::string whole = std::to_string(minutes / 60);
    text += (whole.size() < 2 ? "0" : "") + whole + ":";
    text.push_back(static_cast<char>('0' + minutes % 60 / 10));
    text.push_back(static_cast<char>('0' + minutes % 10));
    return text;
}

}  // namespace series
