#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "convert/TextCursor.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace convert {
namespace {

[[noreturn]] void Bad() { throw EConvertError("not a valid time"); }

enum class Marker { Morning, Afternoon };

// Takes a morning or afternoon marker when one comes next: the locale's
// designators or "AM"/"PM", letter case ignored, the longest that matches.
std::optional<Marker> TakeMarker(TextCursor& in, const FormatSettings& settings) {
    struct Candidate {
        QStringView word;
        Marker marker;
    };
    const Candidate candidates[] = {
        {settings.timeAmString, Marker::Morning},
        {settings.timePmString, Marker::Afternoon},
        {u"AM", Marker::Morning},
        {u"PM", Marker::Afternoon},
    };
    const Candidate* best = nullptr;
    qsizetype bestLength = 0;
    for (const Candidate& c : candidates) {
        const qsizetype length = in.MatchLength(c.word);
        if (length > bestLength) {
            best = &c;
            bestLength = length;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    in.Rewind(in.Position() + bestLength);
    return best->marker;
}

// Decimal digits, leading zeros allowed; the value is capped, since anything
// of 100 or more is out of range for every part of a time.
std::optional<int> TakeNumber(TextCursor& in) {
    if (!in.AtDigit()) {
        return std::nullopt;
    }
    int value = 0;
    while (in.AtDigit()) {
        value = std::min(value * 10 + in.TakeDigit(), 1000);
    }
    return value;
}

// Blanks, the separator, blanks and a number; the cursor stays where it was
// when they are not all there.
std::optional<int> TakeSeparatedNumber(TextCursor& in, QStringView separator) {
    const qsizetype start = in.Position();
    in.SkipBlanks();
    if (in.Take(separator)) {
        in.SkipBlanks();
        if (const auto number = TakeNumber(in)) {
            return number;
        }
    }
    in.Rewind(start);
    return std::nullopt;
}

}  // namespace

double TextToTime(QStringView text, const FormatSettings& settings) {
    TextCursor in(text);
    in.SkipBlanks();
    std::optional<Marker> marker = TakeMarker(in, settings);
    in.SkipBlanks();

    const auto hours = TakeNumber(in);
    if (!hours) {
        Bad();
    }
    int hour = *hours;
    int minute = 0;
    int second = 0;
    if (const auto minutes = TakeSeparatedNumber(in, settings.timeSeparator)) {
        minute = *minutes;
        if (const auto seconds = TakeSeparatedNumber(in, settings.timeSeparator)) {
            second = *seconds;
        }
    }
    in.SkipBlanks();
    if (!marker) {
        marker = TakeMarker(in, settings);
        in.SkipBlanks();
    }
    if (!in.AtEnd()) {
        Bad();
    }

    if (marker) {
        if (hour < 1 || hour > 12) {
            Bad();
        }
        if (hour == 12) {
            hour = 0;  // 12 in the morning is midnight
        }
        if (*marker == Marker::Afternoon) {
            hour += 12;
        }
    }
    if (hour > 23 || minute > 59 || second > 59) {
        Bad();
    }
    return TimeOfDayOf(hour, minute, second);
}

ClockTime SplitTimeOfDay(double timeOfDay) {
    ClockTime clock;
    const double hours = timeOfDay * 24.0;
    clock.hour = static_cast<std::int32_t>(hours);  // truncates toward zero
    const double minutes = (hours - clock.hour) * 60.0;
    clock.minute = static_cast<std::int32_t>(minutes);
    // Rounded half to even, the default rounding mode.
    clock.second = static_cast<std::int32_t>(std::nearbyint((minutes - clock.minute) * 60.0));
    return clock;
}

}  // namespace convert
