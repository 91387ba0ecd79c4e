#include "convert/PlainTexts.h"

#include "convert/TextConversions.h"

#include <algorithm>
#include <charconv>

namespace convert {
namespace {

// The spellings taken here are short: no overflow, no underflow, and
// from_chars reads them as the full conversion's spelling of them.
constexpr std::size_t kLongestReal = 20;
constexpr std::size_t kLongestInteger = 9;

// Up to 15 digits make an integer below 2^53, an exact double; so is every
// power of ten up to 10^22.
constexpr std::size_t kExactDigits = 15;
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of digits at the start of text.
std::size_t DigitCount(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && IsDigit(text[n])) {
        ++n;
    }
    return n;
}

// Whether word holds a digit or a full stop, which a time's plain
// spelling could be read as part of.
bool MayMatchDigits(const QString& word) {
    for (const QChar c : word) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) {
            return true;
        }
    }
    return false;
}

}  // namespace

PlainTexts::PlainTexts(const FormatSettings& settings)
    : plainTimes_(!MayMatchDigits(settings.timeAmString) && !MayMatchDigits(settings.timePmString)) {
    const QString& separator = settings.decimalSeparator;
    if (separator.size() == 1 && separator[0].unicode() < 0x80 && !IsDigit(static_cast<char>(separator[0].unicode())) &&
        separator[0] != QLatin1Char('-')) {
        separator_ = static_cast<char>(separator[0].unicode());
    }
}

std::optional<double> PlainTexts::Real(std::string_view text) const {
    if (separator_ == '\0' || text.size() > kLongestReal) {
        return std::nullopt;
    }
    const bool negative = !text.empty() && text[0] == '-';
    std::size_t i = negative ? 1 : 0;
    const std::size_t integerStart = i;
    std::uint64_t mantissa = 0;  // every digit, the separator left out
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
    }
    const std::size_t integerDigits = i - integerStart;
    if (integerDigits == 0) {
        return std::nullopt;  // ".5", "+5", blanks and the rest
    }
    std::size_t fractionDigits = 0;
    if (i != text.size()) {
        if (text[i] != separator_) {
            return std::nullopt;
        }
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            mantissa = mantissa * 10 + static_cast<unsigned>(text[i] - '0');
            ++fractionDigits;
        }
        if (fractionDigits == 0 || i != text.size()) {
            return std::nullopt;  // "5.", "5.5x"
        }
    }
    double value = 0.0;
    if (integerDigits + fractionDigits <= kExactDigits) {
        // Both the digits and the power of ten are exact doubles, and one
        // division rounds their quotient correctly: the nearest double, as
        // from_chars gives it.
        value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    } else {
        // The full conversion's spelling of the mantissa: digits, '.', digits.
        char spelling[kLongestReal];
        const std::string_view digits = text.substr(integerStart);
        std::copy(digits.begin(), digits.end(), spelling);
        if (fractionDigits != 0) {
            spelling[integerDigits] = '.';
        }
        const auto [end, error] = std::from_chars(spelling, spelling + digits.size(), value);
        if (error != std::errc() || end != spelling + digits.size()) {
            return std::nullopt;
        }
    }
    return negative ? -value : value;
}

std::optional<std::int32_t> PlainTexts::Integer(std::string_view text) const {
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t start = negative ? 1 : 0;
    if (text.size() == start || text.size() - start > kLongestInteger) {
        return std::nullopt;
    }
    std::int32_t value = 0;  // at most 999,999,999
    for (std::size_t i = start; i < text.size(); ++i) {
        if (!IsDigit(text[i])) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::optional<double> PlainTexts::TimeOfDay(std::string_view text) const {
    if (!plainTimes_) {
        return std::nullopt;
    }
    int parts[3] = {0, 0, 0};
    int count = 0;
    std::string_view rest = text;
    for (;;) {
        const std::size_t digits = DigitCount(rest);
        if (digits == 0 || digits > 2 || count == 3) {
            return std::nullopt;
        }
        parts[count++] = digits == 1 ? rest[0] - '0' : (rest[0] - '0') * 10 + (rest[1] - '0');
        rest.remove_prefix(digits);
        if (rest.empty()) {
            break;
        }
        if (rest[0] != '.') {
            return std::nullopt;
        }
        rest.remove_prefix(1);
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) {
        return std::nullopt;
    }
    return TimeOfDayOf(parts[0], parts[1], parts[2]);
}

}  // namespace convert
