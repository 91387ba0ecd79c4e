/*
 * Checks the step from a shadow reading to the azimuth and the Y angle against worked rows, then
 * against a general rule. Each azimuth check first turns the reading into an offset with
 * ShadowOffset and hands that offset, not the reading, to SunAzimuthY. The rows pin the edges of
 * the single-turn corrections, including inputs beyond one turn, while the sweep covers ordinary
 * readings at five places.
 */
#include "solar/SolarGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct OffsetRow {
    double reading, offset;
};

// The offsets are 360 - (reading + 90), with one turn taken off the sum first when it exceeds 360.
// So 300 gives 390, then 30, then 330; 720 gives 810, then 450, then -90.
constexpr OffsetRow kOffsets[] = {
    {0, 270},     {90, 180},   {180, 90},
    {270, 0},      // 270 + 90 is exactly 360: not reduced
    {270.5, 359.5}, {300, 330}, {360, 270},
    {-90, 360},
    {720, -90},    // 810 is reduced once only
};

TEST(ShadowOffset, ReducesAboveOneTurnOnce) {
    for (const OffsetRow& r : kOffsets) {
        SCOPED_TRACE(r.reading);
        double offset = 0;
        solar::ShadowOffset(r.reading, offset);
        // Exact comparison works because these values are whole or half degrees, which a double
        // holds without rounding.
        EXPECT_EQ(offset, r.offset);
    }
}

struct AzimuthRow {
    double latitude, longitude, hourAngle, declination, reading;
    double azimuth, yAngle;  // 4 decimals
    // Chooses between EXPECT_EQ and a tolerance of half a unit in the fourth decimal; it covers
    // the azimuth and Y together.
    bool exact;              // both results exact
    const char* shows;
};

// Y equals azimuth + 180 - offset before its correction. With reading 250 the offset is 20, so
// 237.2676 + 180 - 20 = 397.2676, which drops to 37.2676.
constexpr AzimuthRow kAzimuths[] = {
    {40, 0, 0, 0, 0, 180, 90, true, "Sun due south at noon: y is -0"},
    {40, 300, 15, 0, 0, 122.7324, 32.7324, false, "morning"},
    {40, 30, 15, 0, 0, 237.2676, 147.2676, false, "afternoon"},
    {40, 270, 0, 20, 0, 74.4206, 344.4206, false, "summer morning; Y corrected upwards"},
    {40, 30, 15, -20, 0, 223.9568, 133.9568, false, "winter afternoon"},
    {-30, 0, 0, 20, 0, 0, 270, true, "Sun due north at noon"},
    {0, 270, 0, 0, 0, 90, 0, false, "x exactly 0 and y = 1: due east"},
    {0, 90, 0, 0, 0, 270, 180, false, "x exactly 0 and y = -1: due west"},
    {0, 0, 0, 0, 0, 0, 270, true, "Sun in the zenith"},
    {40, 350, 20, 0, 0, 195.3398, 105.3398, false, "H reduced from 370"},
    {40, 700, 30, 0, 0, 195.3398, 105.3398, false, "H reduced once only; same azimuth"},
    {40, -75, 30, 0, 0, 122.7324, 32.7324, false, "negative H kept"},
    {90, 30, 0, 10, 0, 210, 120, false, "north pole: A = H + 180"},
    {-90, 30, 0, 10, 0, 330, 240, false, "south pole: A = 360 - H"},
    {40, 30, 15, 0, 250, 237.2676, 37.2676, false, "Y corrected downwards"},
    {40, 0, 0, 0, 270, 180, 0, true, "a Y of exactly 360 becomes 0"},
    {40, 0, 0, 0, 90, 180, 180, true, "reading 90"},
    {40, 0, 0, 0, 360, 180, 90, true, "reading 360 gives the same Y as reading 0"},
    {40, 0, 0, 0, 1000, 180, 370, true, "a single correction leaves Y above 360"},
    {-30, 1e-16, 0, 20, 0, 0, 270, true, "A is 0, not 360"},
    // Y is -2^-45 before the upward correction; 360 - 2^-45 rounds to 360.
    {-30, 0, 0, 20, 90 - 0x1p-45, 0, 360, true, "a tiny negative Y becomes 360"},
};

TEST(SunAzimuthY, WorkedExamples) {
    for (const AzimuthRow& r : kAzimuths) {
        SCOPED_TRACE(r.shows);
        double offset = 0;
        solar::ShadowOffset(r.reading, offset);
        // No row expects -1, so an output left unwritten fails the checks.
        double azimuth = -1;
        double y = -1;
        solar::SunAzimuthY(r.latitude, r.longitude, r.hourAngle, offset, r.declination, azimuth, y);
        if (r.exact) {
            EXPECT_EQ(azimuth, r.azimuth);
            EXPECT_EQ(y, r.yAngle);
        } else {
            EXPECT_NEAR(azimuth, r.azimuth, 0.5e-4);
            EXPECT_NEAR(y, r.yAngle, 0.5e-4);
        }
    }
}

// Distance between two angles on the circle, degrees.
double CircleDistance(double a, double b) {
    // The remainder lets whole turns cancel: 350 and -10 differ by 360, giving distance 0.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    // Takes the shorter way round: 359.9 and 0.1 are 0.2 apart, not 359.8.
    return std::min(d, 360.0 - d);
}

// For every reading from 0 to 360, Y is A + s - 90 modulo 360 and lies in
// [0, 360]; the azimuth does not depend on the reading.
TEST(SunAzimuthY, YIsAzimuthPlusReadingLessNinetyModuloOneTurn) {
    constexpr double kPlaces[][4] = {
        // latitude, longitude, Greenwich hour angle, declination
        {51.5, 0.0, 200.0, 23.4}, {-33.9, 151.2, 97.0, -23.4}, {0.0, 300.0, 10.0, 5.0},
        {70.0, 20.0, 359.0, 15.0}, {-80.0, 359.9, 181.0, -10.0},
    };
    for (const auto& p : kPlaces) {
        double firstAzimuth = -1;
        for (int quarter = 0; quarter <= 4 * 360; ++quarter) {
            // Quarter degrees are exact in binary, so the sweep hits 270 and 360 precisely.
            const double s = quarter / 4.0;
            double offset = 0;
            solar::ShadowOffset(s, offset);
            ASSERT_GE(offset, 0.0);
            ASSERT_LT(offset, 360.0);
            double azimuth = 0;
            double y = 0;
            solar::SunAzimuthY(p[0], p[1], p[2], offset, p[3], azimuth, y);
            if (quarter == 0) {
                firstAzimuth = azimuth;
            }
            // Only the offset changes between passes, so the azimuth must match to the last bit.
            ASSERT_EQ(azimuth, firstAzimuth);
            ASSERT_GE(y, 0.0);
            ASSERT_LE(y, 360.0);
            // The expected angle is left unreduced, hence a distance on the circle rather than a
            // plain difference.
            ASSERT_LT(CircleDistance(y, azimuth + s - 90.0), 1e-9) << "reading " << s;
        }
    }
}

}  // namespace
