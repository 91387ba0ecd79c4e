// Reads moments and places, one per line on standard input:
//   year month day hour minute second hoursToGmt latitude longitude
// and writes, one line each, what the solar routines give for them:
//   julianDate declination rightAscension greenwichHourAngle azimuth altitude
// For comparing the routines with an independent reference.

#include "solar/SolarGeometry.h"

#include <cstdint>
#include <cstdio>

int main() {
    std::int32_t year, month, day, hour, minute, second;
    double hoursToGmt, latitude, longitude;
    while (std::scanf("%d %d %d %d %d %d %lf %lf %lf", &year, &month, &day, &hour, &minute, &second,
                      &hoursToGmt, &latitude, &longitude) == 9) {
        double jd, dec, ra, gha, azimuth, y, altitude;
        solar::JulianDate(year, month, day, hour, minute, second, hoursToGmt, jd);
        solar::SunRaDec(jd, dec, ra);
        solar::GreenwichHourAngle(hour, minute, second, jd, hoursToGmt, ra, gha);
        solar::SunAzimuthYAltitude(latitude, longitude, gha, 270.0, dec, azimuth, y, altitude);
        std::printf("%.17g %.17g %.17g %.17g %.17g %.17g\n", jd, dec, ra, gha, azimuth, altitude);
    }
    return 0;
}
