// Text to time of day: only a time or the conversion error; an accepted time
// is a whole number of seconds within the day whose split adds up to it; a
// text without letters is accepted exactly when an independent regular
// expression matches and its parts are in range.

#include "FuzzSupport.h"
#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"

#include <cmath>
#include <regex>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const convert::FormatSettings settings = fuzz::SettingsFor(data[0]);
    const QString text = fuzz::TextOf(data + 1, size - 1);

    bool accepted = true;
    double t = 0;
    try {
        t = convert::TextToTime(text, settings);
    } catch (const convert::EConvertError&) {
        accepted = false;
    }

    if (accepted) {
        fuzz::Check(t >= 0.0 && t < 1.0, "a fraction of a day", text);
        const double seconds = std::nearbyint(t * 86400.0);
        fuzz::Check(t == seconds * 1000.0 / 86400000.0, "a whole number of seconds", text);
        const convert::ClockTime c = convert::SplitTimeOfDay(t);
        fuzz::Check(c.hour >= 0 && c.hour <= 23, "hours 0 to 23", text);
        fuzz::Check(c.minute >= 0 && c.minute <= 60 && c.second >= 0 && c.second <= 60,
                    "split minutes and seconds", text);
        fuzz::Check(c.hour * 3600 + c.minute * 60 + c.second == seconds, "the split adds up", text);
    }

    bool hasLetter = false;
    for (const QChar ch : text) {
        hasLetter = hasLetter || ch.isLetter();
    }
    if (!hasLetter) {
        static const std::regex plain(R"( *([0-9]+)(?: *\. *([0-9]+)(?: *\. *([0-9]+))?)? *)");
        std::smatch m;
        const std::string utf8 = text.toStdString();
        bool expected = std::regex_match(utf8, m, plain);
        if (expected) {
            // Parts compare as numbers; leading zeros may make them long.
            const auto value = [](const std::string& digits) {
                const auto first = digits.find_first_not_of('0');
                return first == std::string::npos ? 0 : digits.size() - first > 3 ? 1000
                                                                                  : std::stoi(digits);
            };
            expected = value(m[1].str()) <= 23 && value(m[2].str()) <= 59 && value(m[3].str()) <= 59;
            if (expected && accepted) {
                const int typed = value(m[1].str()) * 3600 + value(m[2].str()) * 60 + value(m[3].str());
                fuzz::Check(std::nearbyint(t * 86400.0) == typed, "the typed time", text);
            }
        }
        // The time separator here is "."; settings 1 and 4 use "," as decimal
        // separator, which plays no part.
        fuzz::Check(accepted == expected, "accepted exactly when well formed", text);
    }
    return 0;
}
