#include "solar/SolarGeometry.h"
#include "solar/SolarSteps.h"

namespace solar {

double CenturiesSince1900(double julianDate) {
    return (julianDate - 2415020.0) / 36525.0;
}

double SiderealOffsetHours(double julianDate) {
    const double t = CenturiesSince1900(julianDate);
    // Seconds of time, added in this order; the constant is 23925.8 s.
    const double seconds = 8640184.542 * t + 23925.8 + 0.0929 * t * t;
    return seconds / 3600.0;
}

void GreenwichHourAngle(std::int32_t hour, std::int32_t minute, std::int32_t second,
                        double julianDate, double hoursToGmt, double rightAscension,
                        double& hourAngle) {
    const double siderealOffset = ReduceFromAbove(SiderealOffsetHours(julianDate), 24.0);
    // Sidereal time of the instant (clock + offset + hours to GMT) less the
    // right ascension, in hours, added left to right; then to degrees.
    const double hours =
        hour + minute / 60.0 + second / 3600.0 + siderealOffset + hoursToGmt - rightAscension;
    hourAngle = ReduceFromAbove(hours * 15.0, 360.0);
}

}  // namespace solar
