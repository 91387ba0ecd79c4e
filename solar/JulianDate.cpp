#include "solar/SolarGeometry.h"
#include "solar/SolarSteps.h"

namespace solar {

std::int64_t JulianDayNumber(std::int32_t year, std::int32_t month, std::int32_t day) {
    // C++ integer division truncates toward zero, as the formula requires
    // (-1461 / 4 is -365). 64 bits hold every intermediate for 32-bit inputs.
    const std::int64_t y = year;
    const std::int64_t m = month;
    const std::int64_t d = day;
    const std::int64_t l = (m - 14) / 12;  // -1 for January and February, else 0
    return d - 32075
         + (1461 * (y + 4800 + l)) / 4
         + (367 * (m - 2 - 12 * l)) / 12
         - (3 * ((y + 4900 + l) / 100)) / 4;
}

void JulianDate(std::int32_t year, std::int32_t month, std::int32_t day,
                std::int32_t hour, std::int32_t minute, std::int32_t second,
                double hoursToGmt, double& julianDate) {
    // Day fraction from noon GMT, terms added left to right; not normalised,
    // so clock times outside 0..24 h still name the right instant.
    const double dayFraction =
        (hoursToGmt - 12.0 + hour + minute / 60.0 + second / 3600.0) / 24.0;
    julianDate = static_cast<double>(JulianDayNumber(year, month, day)) + dayFraction;
}

}  // namespace solar
