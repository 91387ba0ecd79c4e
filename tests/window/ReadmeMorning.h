#pragma once
// The README's place and day for the log's tests: 237.8 E, 37.45 N, 7 hours
// to GMT, 2001-06-21.

#include "convert/Reading.h"

#include <QString>

#include <cmath>

// The shadow angle (one decimal) that gives a Y of want there at hh.mm.0:
// the Y of a reading r is the Sun's azimuth + r - 90.
inline QString ShadowFor(int hour, int minute, double want) {
    convert::ReadingValues v;
    v.longitude = 237.8;
    v.latitude = 37.45;
    v.year = 2001;
    v.month = 6;
    v.day = 21;
    v.hoursToGmt = 7;
    v.clock = {hour, minute, 0};
    v.shadowAngle = 90.0;
    const double y = convert::SolveReading(v).yAngle;
    return QString::number(std::round((want - y + 90.0) * 10.0) / 10.0, 'f', 1);
}
