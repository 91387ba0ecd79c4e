#pragma once
// The locale's number and time formats that the text conversions use.
// Passed as a parameter, never held globally.

#include <QString>

class QLocale;

namespace convert {

struct FormatSettings {
    QString decimalSeparator = QStringLiteral(".");  // may be non-ASCII, e.g. U+066B
    // The time conversion's separator. The calculation reads times with "."
    // whatever the locale says, so no locale sets it; tests set others.
    QString timeSeparator = QStringLiteral(".");
    QString timeAmString = QStringLiteral("AM");     // morning designator; empty means none
    QString timePmString = QStringLiteral("PM");     // afternoon designator; empty means none
};

// The settings of a locale: its decimal point and its morning and afternoon
// designators.
FormatSettings FormatSettingsFromLocale(const QLocale& locale);

}  // namespace convert
