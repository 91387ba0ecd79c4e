#include "convert/PlainTexts.h"

#include "convert/TextConversions.h"

#include <algorithm>
#include <charconv>

namespace convert {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

std::optional<double> PlainTexts::RealOfManyDigits(std::string_view digits, std::size_t integerDigits,
                                                   bool separated) {
    // The full conversion's spelling of the mantissa: digits, '.', digits.
    char spelling[kLongestReal];
    std::copy(digits.begin(), digits.end(), spelling);
    if (separated) {
        spelling[integerDigits] = '.';
    }
    double value = 0.0;
    const auto [last, error] = std::from_chars(spelling, spelling + digits.size(), value);
    if (error != std::errc() || last != spelling + digits.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace convert
