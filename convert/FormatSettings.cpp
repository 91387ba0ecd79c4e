#include "convert/FormatSettings.h"

#include <QLocale>

namespace convert {
namespace {

// The first character between the hour and minute fields of the locale's
// short time format ("HH:mm" gives ":"); "." when the format has none.
QString TimeSeparatorOf(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype hour = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    if (hour >= 0) {
        for (qsizetype i = hour; i < format.size(); ++i) {
            const QChar c = format.at(i);
            if (c != QLatin1Char('h') && c != QLatin1Char('H')) {
                return c == QLatin1Char('m') || c.isSpace() ? QStringLiteral(".") : QString(c);
            }
        }
    }
    return QStringLiteral(".");
}

}  // namespace

FormatSettings FormatSettingsFromLocale(const QLocale& locale) {
    FormatSettings settings;
    settings.decimalSeparator = locale.decimalPoint();
    settings.timeSeparator = TimeSeparatorOf(locale);
    settings.timeAmString = locale.amText();
    settings.timePmString = locale.pmText();
    return settings;
}

}  // namespace convert
