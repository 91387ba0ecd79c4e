/*
 * Turns a reading's Julian date into the decimal year the field model takes, looks declinations up
 * through a cache, and gives the reason when there is none, judging the date before the latitude.
 */
#include "series/MagneticModel.h"

#include "series/CivilDays.h"

#include <cmath>

namespace series {

double SignedDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 190
    // becomes -170, and -180 becomes 180.
    if (d <= -180.0) {
        d += 360.0;
    } else if (d > 180.0) {
        d -= 360.0;
    }
    return d;
}

double DecimalYearOf(double julianDate) {
    // Civil days start at JD n - 0.5.
    const double dayStart = std::floor(julianDate + 0.5);
    // JD 2451545.0 is a noon: dayStart is 2451545 and hours 12.
    const double hours = (julianDate + 0.5 - dayStart) * 24.0;
    std::int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(static_cast<std::int64_t>(dayStart) - kUnixEpochJulianDay, year, month, day);
    return geomag::DecimalYear(static_cast<int>(year), month, day, hours);
}

std::optional<double> ModelDeclinations::At(double latitude, double longitude, double julianDate) {
    // Negated so that NaN is turned away too, before DecimalYearOf casts the day to an integer.
    if (!(std::fabs(julianDate) < 1e9)) {
        return std::nullopt;  // beyond any calendar
    }
    return cache_.At({latitude, longitude, 0.0}, DecimalYearOf(julianDate));
}

const char* NoModelReason(double latitude, double julianDate) {
    if (!(std::fabs(julianDate) < 1e9 && geomag::InIgrfSpan(DecimalYearOf(julianDate)))) {
        return "no magnetic model before 1900 or after 2030";
    }
    if (std::fabs(latitude) == 90.0) {
        return "no model declination at a pole";
    }
    return nullptr;  // a latitude beyond the poles, noted as such
}

}  // namespace series
