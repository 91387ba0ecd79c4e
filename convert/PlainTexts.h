#pragma once
// The common spellings of a field on a fast path, for callers holding UTF-8
// text: a plain decimal in the locale's separator, a whole number, the
// window's time. Each gives exactly what the field's full conversion
// (TextConversions.h) gives for the text, or nothing for any text it does
// not take, which the caller then hands to the full conversion. Nothing is
// ever guessed here: a text is taken only when its full conversion is sure
// to read it the same way and without an error.

#include "convert/FormatSettings.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace convert {

class PlainTexts {
public:
    explicit PlainTexts(const FormatSettings& settings);

    // "[-]digits" or "[-]digits<separator>digits", at most 20 characters,
    // when the locale's separator is one ASCII character: as TextToReal.
    std::optional<double> Real(std::string_view text) const;

    // "[-]digits", at most 9 digits: as TextToInteger.
    std::optional<std::int32_t> Integer(std::string_view text) const;

    // "h", "h.m" or "h.m.s", one or two digits each and within a day, when
    // neither designator holds a digit or a full stop: as
    // TimeFieldToTimeOfDay.
    std::optional<double> TimeOfDay(std::string_view text) const;

private:
    char separator_ = '\0';     // '\0' when the separator is not one ASCII character
    bool plainTimes_ = false;
};

}  // namespace convert
