#pragma once
// One reading's converted values, and the solar chain that turns them into
// the Sun's place and the Y angle. The window's calculation and the series
// reduction both run it, so both give the same numbers to the last bit.

#include "convert/TextConversions.h"

#include <cstdint>

namespace convert {

struct ReadingValues {
    double longitude = 0;    // degrees east
    double latitude = 0;     // degrees north
    double shadowAngle = 0;  // the reading, degrees
    std::int32_t year = 0, month = 0, day = 0;
    ClockTime clock;         // local clock time
    double hoursToGmt = 0;   // hours added to the clock to give GMT
};

struct ReadingSolution {
    double julianDate = 0;          // days
    double declination = 0;         // degrees
    double rightAscension = 0;      // hours
    double greenwichHourAngle = 0;  // degrees, westward
    double shadowOffset = 0;        // degrees
    double azimuth = 0;             // degrees from north through east
    double yAngle = 0;              // degrees, unrounded
};

// JulianDate, SunRaDec, GreenwichHourAngle, ShadowOffset and SunAzimuthY,
// each once and in this order.
ReadingSolution SolveReading(const ReadingValues& values);

// The same, with the Sun's geometric altitude (degrees) from the same sines
// and cosines as the azimuth (SunAzimuthYAltitude in place of SunAzimuthY).
ReadingSolution SolveReading(const ReadingValues& values, double& altitude);

}  // namespace convert
