#include "convert/Reading.h"

#include "solar/SolarGeometry.h"

namespace convert {

ReadingSolution SolveReading(const ReadingValues& v) {
    ReadingSolution s;
    const ClockTime& c = v.clock;
    solar::JulianDate(v.year, v.month, v.day, c.hour, c.minute, c.second, v.hoursToGmt,
                      s.julianDate);
    solar::SunRaDec(s.julianDate, s.declination, s.rightAscension);
    solar::GreenwichHourAngle(c.hour, c.minute, c.second, s.julianDate, v.hoursToGmt,
                              s.rightAscension, s.greenwichHourAngle);
    solar::ShadowOffset(v.shadowAngle, s.shadowOffset);
    solar::SunAzimuthY(v.latitude, v.longitude, s.greenwichHourAngle, s.shadowOffset,
                       s.declination, s.azimuth, s.yAngle);
    return s;
}

}  // namespace convert
