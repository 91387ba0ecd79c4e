#pragma once
// The intermediate steps behind SolarGeometry.h, one routine per formula.
// Callers of the library need only SolarGeometry.h; these are for tests and
// for readers who want to check one step at a time.

#include <cstdint>

namespace solar {

// pi/180: an angle in degrees times this is the angle in radians.
inline constexpr double kDegToRad = 0.017453292519943295;

// Reduction from above: a value greater than period is brought into
// [0, period) by repeated subtraction; period itself, and anything below it
// (negatives included), stays unchanged. Each subtraction is exact, so the
// remainder gives the same result in constant time.
double ReduceFromAbove(double value, double period);

// Julian day number of a Gregorian calendar date (the Julian date at 12:00
// GMT), by the integer formula with divisions truncating toward zero.
// Computed in 64 bits, so every 32-bit input gives the formula's exact value.
std::int64_t JulianDayNumber(std::int32_t year, std::int32_t month, std::int32_t day);

// Julian centuries of 36525 days since Julian date 2415020 (1899 Dec 31, 12h).
double CenturiesSince1900(double julianDate);

// Greenwich mean sidereal time less GMT, in hours, before reduction:
// (8640184.542 T + 23925.8 + 0.0929 T^2) / 3600.
double SiderealOffsetHours(double julianDate);

// The Sun's declination and right ascension in degrees, each before its
// reduction from above with period 360.
double SunDeclinationDegrees(double julianDate);
double SunRightAscensionDegrees(double julianDate);

// Local hour angle of the Sun (degrees, westward): longitude plus Greenwich
// hour angle, less 360 once when above 360. Not reduced further: only its
// sine and cosine are used.
double LocalHourAngle(double longitude, double greenwichHourAngle);

}  // namespace solar
