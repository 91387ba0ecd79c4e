#include "solar/SolarGeometry.h"
#include "solar/SolarSteps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SunRow {
    const char* date;  // at 12h unless noted
    double julianDate;
    double declination;           // degrees, 6 decimals
    double ascensionUnreduced;    // degrees, before the reduction from above
    double ascensionDegrees;      // after it
    double ascensionHours;
};

constexpr SunRow kSun[] = {
    {"2000-01-01 (epoch)", 2451545.0, -23.031670, 281.281317, 281.281317, 18.752088},
    {"2000-03-20", 2451624.0, 0.079312, 360.169317, 0.169317, 0.011288},
    {"2000-06-21", 2451717.0, 23.435614, 450.445810, 90.445810, 6.029721},
    {"2000-09-22", 2451810.0, 0.085130, 539.800140, 179.800140, 11.986676},
    {"2000-12-21", 2451900.0, -23.436254, 629.930454, 269.930454, 17.995364},
    {"2024-06-20", 2460482.0, 23.432831, 9089.618272, 89.618272, 5.974551},
    {"2100-01-01", 2488070.0, -22.960202, 36282.084147, 282.084147, 18.805610},
    {"1999-01-01, before the March equinox: left negative", 2451180.0, -23.012352, -78.449579,
     -78.449579, -5.229972},
    {"1900-01-01", 2415021.0, -23.021719, -35718.404286, -35718.404286, -2381.226952},
    {"1999-03-21 0h, just before the ascension passes 0", 2451258.5, -0.022445, -0.064447,
     -0.064447, -0.004296},
};

TEST(SunRaDec, WorkedExamples) {
    for (const SunRow& r : kSun) {
        SCOPED_TRACE(r.date);
        EXPECT_NEAR(solar::SunRightAscensionDegrees(r.julianDate), r.ascensionUnreduced, 0.5e-6);
        double dec = 0;
        double ra = 0;
        solar::SunRaDec(r.julianDate, dec, ra);
        EXPECT_NEAR(dec, r.declination, 0.5e-6);
        EXPECT_NEAR(ra * 15.0, r.ascensionDegrees, 0.5e-6 + 1e-9);
        EXPECT_NEAR(ra, r.ascensionHours, 0.5e-6);
    }
}

// At the epoch the series sums are known to four decimals of an arcsecond.
TEST(SunRaDec, SeriesSumsAtTheEpoch) {
    EXPECT_NEAR(solar::SunDeclinationDegrees(2451545.0) * 3600.0, -82914.0107, 0.5e-4);
    EXPECT_NEAR(solar::SunRightAscensionDegrees(2451545.0) * 3600.0, 1012612.7410, 0.5e-4);
}

// The ascension before reduction rises steadily: it passes 0 near jd
// 2451258.5707 and 360 near 2451623.8142, and only above 360 is it reduced.
TEST(SunRaDec, AscensionCrossesZeroAndOneTurnWhereExpected) {
    EXPECT_LT(solar::SunRightAscensionDegrees(2451258.5706), 0.0);
    EXPECT_GT(solar::SunRightAscensionDegrees(2451258.5708), 0.0);
    EXPECT_LT(solar::SunRightAscensionDegrees(2451623.8141), 360.0);
    EXPECT_GT(solar::SunRightAscensionDegrees(2451623.8143), 360.0);

    double dec = 0;
    double ra = 0;
    solar::SunRaDec(2451623.8143, dec, ra);
    EXPECT_LT(ra, 0.001);  // just past one turn: reduced to near 0 hours
    solar::SunRaDec(2451623.8141, dec, ra);
    EXPECT_GT(ra, 23.999);
}

TEST(SunRaDec, FarDatesStayFinite) {
    for (const double jd : {-1e9, 1e9, 1e12, 1e150}) {
        SCOPED_TRACE(jd);
        double dec = 0;
        double ra = 0;
        solar::SunRaDec(jd, dec, ra);
        EXPECT_TRUE(std::isfinite(dec));
        EXPECT_TRUE(std::isfinite(ra));
    }
}

}  // namespace
