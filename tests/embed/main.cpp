/*
 * Checks one Julian date and one full calculation without a test framework; the exit code is 0
 * only when both match.
 */
#include "convert/Calculation.h"
#include "solar/SolarGeometry.h"

#include <cstdio>

int main() {
    double jd = 0;
    solar::JulianDate(2001, 1, 1, 0, 0, 0, 0.0, jd);
    const convert::CalculationResult result = convert::RunCalculation(
        {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2001"),
         QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.0.0"), QStringLiteral("0")},
        convert::FormatSettings{});
    std::printf("%.1f %s\n", jd, qPrintable(result.answer));
    // Julian days begin at noon, so midnight ends in .5, which a double holds exactly.
    return jd == 2451910.5 && result.answer == QStringLiteral("92.0") ? 0 : 1;
}
