#pragma once
// Position of the Sun and the Y angle of a sun-compass reading.
//
// Pure routines: inputs by value, results through the reference parameters
// after them, no state, no range checks, no errors. Angles are in degrees
// (right ascension alone in hours); latitude and declination are north
// positive, longitude east of Greenwich, hour angles westward.

#include <cstdint>

namespace solar {

// Julian date (days; whole at 12:00 GMT) of a Gregorian calendar date and a
// local clock time. hoursToGmt is added to the clock time to give GMT.
// Months and days outside their ranges roll over (day 0 is the last day of
// the month before, month 13 is January of the next year).
void JulianDate(std::int32_t year, std::int32_t month, std::int32_t day,
                std::int32_t hour, std::int32_t minute, std::int32_t second,
                double hoursToGmt, double& julianDate);

// The Sun's declination (degrees) and right ascension (hours) from a
// low-precision series about J2000.0. The right ascension is negative for
// Julian dates before about 2451258.57 and may equal 24.
void SunRaDec(double julianDate, double& declination, double& rightAscension);

// Greenwich hour angle of the Sun (degrees, westward), from the same clock
// time and hours to GMT that made julianDate. Reduced into [0, 360) only when
// above 360: exactly 360 and every negative value stay as they are.
void GreenwichHourAngle(std::int32_t hour, std::int32_t minute, std::int32_t second,
                        double julianDate, double hoursToGmt, double rightAscension,
                        double& hourAngle);

// Direction angle of the point (x, y) in degrees, 0 <= angle < 360, counted
// from +x towards +y. The numerator y comes first.
void ArcTan2Deg(double y, double x, double& angle);

// Shadow offset (degrees) that the Y formula subtracts, from a shadow angle
// reading s: 270 - s for 0 <= s <= 270, 630 - s for 270 < s <= 360.
void ShadowOffset(double shadowAngle, double& offset);

// Azimuth of the Sun (from north through east, 0 <= A < 360) seen from a
// place, and the Y angle A + 180 - shadowOffset, corrected by 360 at most
// once each way.
void SunAzimuthY(double latitude, double longitude, double greenwichHourAngle,
                 double shadowOffset, double declination, double& azimuth, double& yAngle);

// The Sun's geometric altitude above the horizon (degrees, no refraction),
// from the same local hour angle as SunAzimuthY:
//   sin h = sin phi sin delta + cos phi cos delta cos H.
void SunAltitude(double latitude, double longitude, double greenwichHourAngle,
                 double declination, double& altitude);

// SunAzimuthY and SunAltitude at once, each sine and cosine taken once; the
// results are those of the two routines to the last bit.
void SunAzimuthYAltitude(double latitude, double longitude, double greenwichHourAngle,
                         double shadowOffset, double declination, double& azimuth,
                         double& yAngle, double& altitude);

}  // namespace solar
