/*
 * Turns the field texts into one result in three stages: convert, solve, format the Y angle. Each
 * conversion goes through ConvertField, which records a failed field in the shared result and lets
 * the run go on, so one pass can collect several bad fields. An EOverflow leaves that path and
 * ends the run at once. SolveReading is reached only when nothing was marked.
 */
#include "convert/Calculation.h"

#include "convert/AnswerText.h"
#include "convert/CalculationTexts.h"
#include "convert/ConvertErrors.h"
#include "convert/Reading.h"
#include "convert/TextConversions.h"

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
        // Appending at the moment of failure keeps marked in field order, because RunCalculation
        // converts the fields in that order.
        result.marked.append(field);
        return std::nullopt;
    }
}

}  // namespace

double TimeFieldToTimeOfDay(QStringView text, const FormatSettings& settings) {
    if (settings.timeSeparator == u'.') {
        return TextToTime(text, settings);
    }
    // Changing a copy leaves the caller's settings untouched and carries the AM and PM texts over.
    FormatSettings dotted = settings;
    dotted.timeSeparator = QStringLiteral(".");
    return TextToTime(text, dotted);
}

CalculationResult RunCalculation(const FieldTexts& texts, const FormatSettings& settings) {
    CalculationResult result;
    const auto real = [&settings](QStringView t) { return TextToReal(t, settings); };
    const auto integer = [](QStringView t) { return TextToInteger(t); };
    const auto time = [&settings](QStringView t) { return TimeFieldToTimeOfDay(t, settings); };

    std::optional<double> longitude, latitude, shadowAngle, timeOfDay;
    std::optional<std::int32_t> year, month, day, hoursToGmt;
    // With "x" as longitude and "1e400" as latitude, Longitude is marked, then the overflow skips
    // the six remaining fields.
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
    // ConvertField gives nullopt only after marking its field, so past this check every optional
    // holds a value and the dereferences below are valid.
    if (!result.marked.isEmpty()) {
        result.outcome = CalculationResult::Outcome::InputBad;
        result.answer = kInputBadText;
        return result;
    }

    ReadingValues values;
    values.longitude = *longitude;
    values.latitude = *latitude;
    values.shadowAngle = *shadowAngle;
    values.year = *year;
    values.month = *month;
    values.day = *day;
    values.clock = SplitTimeOfDay(*timeOfDay);
    values.hoursToGmt = *hoursToGmt;  // a whole number, widened
    const ReadingSolution solution = SolveReading(values);

    result.outcome = CalculationResult::Outcome::Answer;
    result.answer = AnswerText(solution.yAngle, settings);
    return result;
}

}  // namespace convert
