#pragma once
// The locale's number and time formats that the text conversions use.
// Passed as a parameter, never held globally.

#include <QString>

class QLocale;

namespace convert {

struct FormatSettings {
    QString decimalSeparator = QStringLiteral(".");  // may be non-ASCII, e.g. U+066B
    QString timeSeparator = QStringLiteral(".");
    QString timeAmString = QStringLiteral("AM");     // morning designator; empty means none
    QString timePmString = QStringLiteral("PM");     // afternoon designator; empty means none
};

// The settings of a locale: its decimal point, its time separator and its
// morning and afternoon designators.
FormatSettings FormatSettingsFromLocale(const QLocale& locale);

}  // namespace convert
