/*
 * Runs the solar functions in sequence, each filling fields of one ReadingSolution that later
 * calls read. Both SolveReading overloads share SolveUpToOffset and differ only in the final call,
 * which yields the azimuth and Y angle and, in one overload, the altitude too.
 */
#include "convert/Reading.h"

#include "solar/SolarGeometry.h"

namespace convert {
namespace {

// JulianDate, SunRaDec, GreenwichHourAngle and ShadowOffset.
ReadingSolution SolveUpToOffset(const ReadingValues& v) {
    ReadingSolution s;
    const ClockTime& c = v.clock;
    solar::JulianDate(v.year, v.month, v.day, c.hour, c.minute, c.second, v.hoursToGmt,
                      s.julianDate);
    solar::SunRaDec(s.julianDate, s.declination, s.rightAscension);
    // Takes both julianDate and rightAscension, so it must follow the two calls above;
    // ShadowOffset needs only the shadow angle.
    solar::GreenwichHourAngle(c.hour, c.minute, c.second, s.julianDate, v.hoursToGmt,
                              s.rightAscension, s.greenwichHourAngle);
    solar::ShadowOffset(v.shadowAngle, s.shadowOffset);
    return s;
}

}  // namespace

ReadingSolution SolveReading(const ReadingValues& v) {
    ReadingSolution s = SolveUpToOffset(v);
    solar::SunAzimuthY(v.latitude, v.longitude, s.greenwichHourAngle, s.shadowOffset,
                       s.declination, s.azimuth, s.yAngle);
    return s;
}

ReadingSolution SolveReading(const ReadingValues& v, double& altitude) {
    ReadingSolution s = SolveUpToOffset(v);
    solar::SunAzimuthYAltitude(v.latitude, v.longitude, s.greenwichHourAngle, s.shadowOffset,
                               s.declination, s.azimuth, s.yAngle, altitude);
    return s;
}

}  // namespace convert
