#include "convert/Calculation.h"

#include "convert/AnswerText.h"
#include "convert/CalculationTexts.h"
#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "solar/SolarGeometry.h"

#include <optional>

namespace convert {
namespace {

// Converts one field; a conversion error marks it and gives no value. Any
// other error (the overflow) goes on to the caller.
template <typename Convert>
auto ConvertField(const FieldTexts& texts, Field field, CalculationResult& result, Convert convert)
    -> std::optional<decltype(convert(QStringView()))> {
    try {
        return convert(QStringView(texts[static_cast<int>(field)]));
    } catch (const EConvertError&) {
        result.marked.append(field);
        return std::nullopt;
    }
}

}  // namespace

CalculationResult RunCalculation(const FieldTexts& texts, const FormatSettings& settings) {
    CalculationResult result;
    // The time is read with "." as its separator, whatever the locale says.
    FormatSettings dotted;
    const FormatSettings* timeSettings = &settings;
    if (settings.timeSeparator != u'.') {
        dotted = settings;
        dotted.timeSeparator = QStringLiteral(".");
        timeSettings = &dotted;
    }
    const auto real = [&settings](QStringView t) { return TextToReal(t, settings); };
    const auto integer = [](QStringView t) { return TextToInteger(t); };
    const auto time = [timeSettings](QStringView t) { return TextToTime(t, *timeSettings); };

    std::optional<double> longitude, latitude, shadowAngle, timeOfDay;
    std::optional<std::int32_t> year, month, day, hoursToGmt;
    try {
        longitude = ConvertField(texts, Field::Longitude, result, real);
        latitude = ConvertField(texts, Field::Latitude, result, real);
        shadowAngle = ConvertField(texts, Field::ShadowAngle, result, real);
        year = ConvertField(texts, Field::Year, result, integer);
        month = ConvertField(texts, Field::Month, result, integer);
        day = ConvertField(texts, Field::Day, result, integer);
        timeOfDay = ConvertField(texts, Field::Time, result, time);
        hoursToGmt = ConvertField(texts, Field::HoursToGmt, result, integer);
    } catch (const EOverflow& overflow) {
        result.outcome = CalculationResult::Outcome::Error;
        result.errorMessage = QString::fromUtf8(overflow.what());
        return result;
    }
    if (!result.marked.isEmpty()) {
        result.outcome = CalculationResult::Outcome::InputBad;
        result.answer = kInputBadText;
        return result;
    }

    const ClockTime clock = SplitTimeOfDay(*timeOfDay);
    const double hoursToGmtReal = *hoursToGmt;
    double julianDate = 0, declination = 0, rightAscension = 0, hourAngle = 0;
    double offset = 0, azimuth = 0, yAngle = 0;
    solar::JulianDate(*year, *month, *day, clock.hour, clock.minute, clock.second, hoursToGmtReal,
                      julianDate);
    solar::SunRaDec(julianDate, declination, rightAscension);
    solar::GreenwichHourAngle(clock.hour, clock.minute, clock.second, julianDate, hoursToGmtReal,
                              rightAscension, hourAngle);
    solar::ShadowOffset(*shadowAngle, offset);
    solar::SunAzimuthY(*latitude, *longitude, hourAngle, offset, declination, azimuth, yAngle);

    result.outcome = CalculationResult::Outcome::Answer;
    result.answer = AnswerText(yAngle, settings);
    return result;
}

}  // namespace convert
