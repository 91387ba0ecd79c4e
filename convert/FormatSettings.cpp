/*
 * Takes the decimal point and day-half designators from a locale; timeSeparator keeps its default
 * ".".
 */
#include "convert/FormatSettings.h"

#include <QLocale>

namespace convert {

FormatSettings FormatSettingsFromLocale(const QLocale& locale) {
    FormatSettings settings;
    settings.decimalSeparator = locale.decimalPoint();
    settings.timeAmString = locale.amText();
    settings.timePmString = locale.pmText();
    return settings;
}

}  // namespace convert
