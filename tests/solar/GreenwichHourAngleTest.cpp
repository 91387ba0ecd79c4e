#include "solar/SolarGeometry.h"
#include "solar/SolarSteps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using solar::GreenwichHourAngle;
using solar::JulianDate;
using solar::ReduceFromAbove;

struct HourAngleRow {
    std::int32_t year, month, day, hour, minute, second;
    double hoursToGmt;
    double rightAscension;   // hours, chosen freely
    double centuries;        // T, 9 decimals
    double offsetUnreduced;  // G before reduction, hours, 6 decimals
    double offset;           // G, hours, 6 decimals
    double hourAngle;        // degrees, 6 decimals
};

constexpr HourAngleRow kHourAngles[] = {
    {2000, 1, 1, 12, 0, 0, 0, 18.75, 1.000000000, 2406.697343, 6.697343, -0.789855},
    {2000, 1, 1, 0, 0, 0, 0, 18.75, 0.999986311, 2406.664488, 6.664488, -181.282678},
    {2001, 6, 21, 20, 0, 0, 8, 6.0, 1.014720511, 2442.027325, 18.027325, 240.409874},
    {2024, 3, 20, 15, 45, 30, 7, 0.05, 1.242175175, 2987.930191, 11.930191, 159.577867},
    {1900, 1, 1, 0, 0, 0, 0, 18.7, 0.000013689, 6.678910, 6.678910, -180.316343},
    // Before late September 1899 G is negative, and neither G nor H is reduced.
    {1850, 6, 15, 10, 30, 0, 5, 5.6, -0.495437486, -1182.429301, -1182.429301, -17587.939513},
};

TEST(GreenwichHourAngle, WorkedExamples) {
    for (const HourAngleRow& r : kHourAngles) {
        SCOPED_TRACE(testing::Message() << r.year << '-' << r.month << '-' << r.day);
        double jd = 0;
        JulianDate(r.year, r.month, r.day, r.hour, r.minute, r.second, r.hoursToGmt, jd);
        EXPECT_NEAR(solar::CenturiesSince1900(jd), r.centuries, 0.5e-9);
        EXPECT_NEAR(solar::SiderealOffsetHours(jd), r.offsetUnreduced, 0.5e-6);
        EXPECT_NEAR(ReduceFromAbove(solar::SiderealOffsetHours(jd), 24.0), r.offset, 0.5e-6);
        double h = 0;
        GreenwichHourAngle(r.hour, r.minute, r.second, jd, r.hoursToGmt, r.rightAscension, h);
        EXPECT_NEAR(h, r.hourAngle, 0.5e-6);
    }
}

struct ReductionRow {
    double value, period, want;
};

// Greater than the period to start; the period itself and everything below stay.
constexpr ReductionRow kReductions[] = {
    {24.0, 24.0, 24.0},   {48.0, 24.0, 0.0},    {24.5, 24.0, 0.5},   {-0.5, 24.0, -0.5},
    {360.0, 360.0, 360.0}, {720.0, 360.0, 0.0},  {360.25, 360.0, 0.25}, {-10.0, 360.0, -10.0},
    {360.5, 360.0, 0.5},  {1000.0, 360.0, 280.0}, {359.9, 360.0, 359.9}, {0.0, 360.0, 0.0},
    {2406.697343, 24.0, 2406.697343 - 100 * 24.0},  // a hundred subtractions, each exact
};

TEST(ReduceFromAbove, KeepsTheBoundAndEverythingBelow) {
    for (const ReductionRow& r : kReductions) {
        SCOPED_TRACE(testing::Message() << r.value << " by " << r.period);
        EXPECT_EQ(ReduceFromAbove(r.value, r.period), r.want);
    }
}

// The reduction must not loop once per period: inputs far beyond any real
// date finish as fast as the sines and remainders they need.
TEST(GreenwichHourAngle, HugeInputsTakeConstantTime) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        double jd = 0;
        JulianDate(kMax, 1, 1, 0, 0, 0, 2e9, jd);
        double dec = 0;
        double ra = 0;
        solar::SunRaDec(jd, dec, ra);
        double h = 0;
        GreenwichHourAngle(0, 0, 0, jd, 2e9, ra, h);
        ASSERT_TRUE(std::isfinite(h));
        ASSERT_GE(h, -360.0);
        ASSERT_LT(h, 360.0);

        for (const double far : {1e12, 1e150, 1e300}) {
            solar::SunRaDec(far, dec, ra);
            GreenwichHourAngle(23, 59, 59, far, 2e9, 12.0, h);
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // 4000 evaluations; a loop per period would take years here.
    EXPECT_LT(elapsed, std::chrono::seconds(2));
}

}  // namespace
