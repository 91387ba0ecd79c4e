#pragma once
// The common spellings of a field on a fast path, for callers holding UTF-8
// text: a plain decimal in the locale's separator, a whole number, the
// window's time. Each gives exactly what the field's full conversion
// (TextConversions.h) gives for the text, or nothing for any text it does
// not take, which the caller then hands to the full conversion. Nothing is
// ever guessed here: a text is taken only when its full conversion is sure
// to read it the same way and without an error.

#include "convert/FormatSettings.h"
#include "convert/TextConversions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace convert {

class PlainTexts {
public:
    explicit PlainTexts(const FormatSettings& settings);

    // "[-]digits" or "[-]digits<separator>digits", at most 20 characters,
    // when the locale's separator is one ASCII character: as TextToReal.
    [[gnu::always_inline]] std::optional<double> Real(std::string_view text) const;

    // "[-]digits", at most 9 digits: as TextToInteger.
    [[gnu::always_inline]] std::optional<std::int32_t> Integer(std::string_view text) const;

    // "h", "h.m" or "h.m.s", one or two digits each and within a day, when
    // neither designator holds a digit or a full stop: as
    // TimeFieldToTimeOfDay.
    std::optional<double> TimeOfDay(std::string_view text) const;

private:
    // The spellings taken here are short: no overflow, no underflow, and
    // from_chars reads them as the full conversion's spelling of them.
    static constexpr std::size_t kLongestReal = 20;
    static constexpr std::size_t kLongestInteger = 9;
    // Up to 15 digits make an integer below 2^53, an exact double; so is
    // every power of ten up to 10^22.
    static constexpr std::size_t kExactDigits = 15;
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

    // Reads the digits from p on into value (value x 10 + digit each);
    // gives the first character that is not a digit, or end. One unsigned
    // comparison tells a digit.
    static const char* AddDigits(const char* p, const char* end, std::uint64_t& value) {
        for (; p != end; ++p) {
            const auto digit = static_cast<unsigned char>(*p - '0');
            if (digit > 9) {
                break;
            }
            value = value * 10 + digit;
        }
        return p;
    }
    // A real of more than kExactDigits digits, from digits (integerDigits
    // of them before the separator, if there is one).
    static std::optional<double> RealOfManyDigits(std::string_view digits, std::size_t integerDigits,
                                                  bool separated);

    char separator_ = '\0';     // '\0' when the separator is not one ASCII character
    bool plainTimes_ = false;
};

// Defined here, where the reading of every row can inline them.

inline std::optional<double> PlainTexts::Real(std::string_view text) const {
    if (separator_ == '\0' || text.size() > kLongestReal) {
        return std::nullopt;
    }
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    const char* const integerStart = p;
    std::uint64_t mantissa = 0;  // every digit, the separator left out
    p = AddDigits(p, end, mantissa);
    const auto integerDigits = static_cast<std::size_t>(p - integerStart);
    if (integerDigits == 0) {
        return std::nullopt;  // ".5", "+5", blanks and the rest
    }
    std::size_t fractionDigits = 0;
    if (p != end) {
        if (*p != separator_) {
            return std::nullopt;
        }
        const char* const fractionStart = ++p;
        p = AddDigits(p, end, mantissa);
        fractionDigits = static_cast<std::size_t>(p - fractionStart);
        if (fractionDigits == 0 || p != end) {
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
        const auto many = RealOfManyDigits(
            std::string_view(integerStart, static_cast<std::size_t>(end - integerStart)), integerDigits,
            fractionDigits != 0);
        if (!many) {
            return std::nullopt;
        }
        value = *many;
    }
    return negative ? -value : value;
}

inline std::optional<std::int32_t> PlainTexts::Integer(std::string_view text) const {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    if (p == end || static_cast<std::size_t>(end - p) > kLongestInteger) {
        return std::nullopt;
    }
    std::uint64_t value = 0;  // at most 999,999,999
    if (AddDigits(p, end, value) != end) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int32_t>(value);
    return negative ? -magnitude : magnitude;
}

inline std::optional<double> PlainTexts::TimeOfDay(std::string_view text) const {
    if (!plainTimes_) {
        return std::nullopt;
    }
    int parts[3] = {0, 0, 0};
    int count = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (;;) {
        // One or two digits, then the end or a full stop before the next part.
        const auto first = p != end ? static_cast<unsigned char>(*p - '0') : 10U;
        if (first > 9) {
            return std::nullopt;
        }
        int part = first;
        if (++p != end) {
            const auto second = static_cast<unsigned char>(*p - '0');
            if (second <= 9) {
                part = part * 10 + second;
                ++p;
            }
        }
        parts[count++] = part;
        if (p == end) {
            break;
        }
        if (*p != '.' || count == 3) {
            return std::nullopt;  // a third digit, another character, a fourth part
        }
        ++p;
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) {
        return std::nullopt;
    }
    return TimeOfDayOf(parts[0], parts[1], parts[2]);
}

}  // namespace convert
