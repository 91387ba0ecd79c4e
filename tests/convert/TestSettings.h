#pragma once
// Format settings and text helpers shared by the conversion tests.

#include "convert/FormatSettings.h"

#include <QString>

namespace testing_support {

inline convert::FormatSettings WithDecimalSeparator(const QString& separator) {
    convert::FormatSettings settings;
    settings.decimalSeparator = separator;
    return settings;
}

// A text written for "." as the decimal separator, respelled for another:
// every "." becomes the separator and every "," a ".", so that "12,5", bad
// under ".", becomes "12.5", bad under ",".
inline QString Respell(const char* text, const QString& separator) {
    if (separator == QLatin1String(".")) {
        return QString::fromUtf8(text);
    }
    QString out;
    for (const QChar c : QString::fromUtf8(text)) {
        if (c == QLatin1Char('.')) {
            out += separator;
        } else if (c == QLatin1Char(',')) {
            out += QLatin1Char('.');
        } else {
            out += c;
        }
    }
    return out;
}

// The separators the tables run under: full stop, comma and the Arabic
// decimal separator U+066B.
inline const QString kSeparators[] = {QStringLiteral("."), QStringLiteral(","),
                                      QString(QChar(0x066B))};

}  // namespace testing_support
