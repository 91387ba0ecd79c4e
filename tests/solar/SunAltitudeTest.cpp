#include "solar/SolarGeometry.h"
#include "solar/SolarSteps.h"

#include <gtest/gtest.h>

namespace {

struct AltitudeRow {
    double latitude, longitude, hourAngle, declination;
    double altitude;  // degrees, 6 decimals
    const char* shows;
};

// Hand-worked rows: on the meridian the altitude is 90 - |phi - delta|; at
// the poles it is +-delta at every hour angle.
constexpr AltitudeRow kAltitudes[] = {
    {0, 0, 0, 0, 90, "Sun in the zenith at the equator"},
    {40, 0, 0, 0, 50, "equinox noon at 40 north"},
    {40, 0, 0, 20, 70, "summer noon at 40 north"},
    {-30, 0, 0, 20, 40, "Sun north of the zenith in the south"},
    {40, 0, 180, 0, -50, "midnight: below the horizon"},
    {40, 300, 15, 0, 32.797751, "morning; H = 315"},
    {40, -75, 30, 0, 32.797751, "negative H kept; same altitude as H = 315"},
    {40, 700, 30, 0, 48.973539, "H reduced once only, from 730 to 370"},
    {90, 30, 123, 10, 10, "north pole: altitude is the declination"},
    {-90, 30, 77, 10, -10, "south pole: minus the declination"},
    // The worked summer morning: 237.8 E, 37.45 N, 2001-06-21 10.30.0, 7 h to GMT.
    {37.45, 237.8, 82.046238, 23.435526, 52.993187, "the worked summer morning"},
    {0, 0, -180.850333, -23.010935, -66.974212, "the window's start values: night"},
    {51.5, 0, 30, -10, 23.267512, "winter afternoon at 51.5 north"},
    {-33.9, 18.4, 300, 15, 27.076345, "southern winter morning"},
};

TEST(SunAltitude, MatchesHandWorkedAndReferenceValues) {
    for (const AltitudeRow& r : kAltitudes) {
        SCOPED_TRACE(r.shows);
        double altitude = 0;
        solar::SunAltitude(r.latitude, r.longitude, r.hourAngle, r.declination, altitude);
        EXPECT_NEAR(altitude, r.altitude, 5e-7);
    }
}

TEST(SunAltitude, StaysFiniteWhereRoundingPassesTheZenith) {
    // sin phi sin delta + cos phi cos delta can round a hair above 1; without
    // the clamp asin gives NaN. Near +-90 one rounding step of the sine is
    // about 1e-6 degree of altitude, well below the three decimals shown.
    for (double phi = -90; phi <= 90; phi += 0.37) {
        SCOPED_TRACE(phi);
        double altitude = 0;
        solar::SunAltitude(phi, 0, 0, phi, altitude);
        EXPECT_NEAR(altitude, 90, 1e-5);
        solar::SunAltitude(phi, 180, 0, -phi, altitude);
        EXPECT_NEAR(altitude, -90, 1e-5);
    }
}

TEST(LocalHourAngle, ReducesOnceOnlyWhenAboveOneTurn) {
    EXPECT_EQ(solar::LocalHourAngle(300, 60), 360);  // exactly 360 stays
    EXPECT_EQ(solar::LocalHourAngle(350, 20), 10);
    EXPECT_EQ(solar::LocalHourAngle(700, 30), 370);
    EXPECT_EQ(solar::LocalHourAngle(-75, 30), -45);
}

}  // namespace

namespace {

TEST(SunAzimuthYAltitude, GivesTheTwoRoutinesResultsToTheLastBit) {
    for (const AltitudeRow& r : kAltitudes) {
        for (const double offset : {270.0, 0.0, 225.0, -370.0}) {
            SCOPED_TRACE(r.shows);
            double azimuth = 0, y = 0, altitude = 0, azimuth2 = 0, y2 = 0, altitude2 = 0;
            solar::SunAzimuthY(r.latitude, r.longitude, r.hourAngle, offset, r.declination, azimuth, y);
            solar::SunAltitude(r.latitude, r.longitude, r.hourAngle, r.declination, altitude);
            solar::SunAzimuthYAltitude(r.latitude, r.longitude, r.hourAngle, offset, r.declination,
                                       azimuth2, y2, altitude2);
            EXPECT_EQ(azimuth, azimuth2);
            EXPECT_EQ(y, y2);
            EXPECT_EQ(altitude, altitude2);
        }
    }
}

}  // namespace
