#pragma once
// One run of the calculation: eight field texts in, the fields to mark and
// the answer out. No widgets: the window applies the result.

#include "convert/FormatSettings.h"

#include <QList>
#include <QString>

#include <array>

namespace convert {

// The input fields, in the order a run reads them.
enum class Field { Longitude, Latitude, ShadowAngle, Year, Month, Day, Time, HoursToGmt };
inline constexpr int kFieldCount = 8;

// The eight field texts, indexed by Field.
using FieldTexts = std::array<QString, kFieldCount>;

struct CalculationResult {
    enum class Outcome {
        Answer,    // all eight converted: answer holds the Y angle's text
        InputBad,  // marked holds the fields that did not convert
        Error,     // an error ended the run: errorMessage; marked holds the marks made before it
    };
    Outcome outcome = Outcome::InputBad;
    QList<Field> marked;   // fields to show kBadFieldText, in field order
    QString answer;        // the text for the answer field: Y, or kInputBadText
    QString errorMessage;  // for Outcome::Error, without a final full stop
};

// Reads the fields in order, each conversion on its own: a field that does
// not convert is marked and the rest are still read. When all converted, runs
// JulianDate, SunRaDec, GreenwichHourAngle, ShadowOffset and SunAzimuthY and
// formats Y. A real beyond the double range ends the run at that field with
// the overflow error. The time is read with "." as its separator whatever
// the settings say.
CalculationResult RunCalculation(const FieldTexts& texts, const FormatSettings& settings);

// The time field's conversion: TextToTime with "." as the separator,
// whatever the settings say; their designators still count.
double TimeFieldToTimeOfDay(QStringView text, const FormatSettings& settings);

}  // namespace convert
