// Angles on the circle: means, spreads and medians across 0/360, and the
// same answers when every angle is turned by the same amount.

#include "check/CircularStats.h"
#include "check/SeriesStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using series::AngleDifference;
using series::CircularMedian;
using series::MedianAbsoluteDeviation;
using series::SummarizeAngles;

constexpr double kDegToRad = std::numbers::pi / 180.0;

// sqrt(-2 ln R) in degrees.
double SdFromR(double r) { return std::sqrt(-2.0 * std::log(r)) / kDegToRad; }

struct MeanRow {
    std::vector<double> angles;
    double mean, resultantLength;
};

TEST(CircularStats, MeanAndSpreadAcrossNorth) {
    const MeanRow rows[] = {
        {{350, 10}, 0, std::cos(10 * kDegToRad)},               // not 180
        {{359, 1, 3}, 1, (1 + 2 * std::cos(2 * kDegToRad)) / 3},
        {{180, 200}, 190, std::cos(10 * kDegToRad)},
        {{270, 90, 0}, 0, 1.0 / 3},                              // east and west cancel
        {{42.5}, 42.5, 1},
    };
    for (const MeanRow& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.angles));
        const series::CircularSummary s = SummarizeAngles(r.angles);
        EXPECT_NEAR(AngleDifference(s.mean, r.mean), 0.0, 1e-9);
        EXPECT_NEAR(s.resultantLength, r.resultantLength, 1e-12);
        EXPECT_NEAR(s.sd, r.resultantLength == 1 ? 0.0 : SdFromR(r.resultantLength), 1e-9);
    }
    EXPECT_NEAR(SummarizeAngles(std::vector<double>{350, 10}).sd, 10.0256, 1e-4);  // hand-worked
    EXPECT_EQ(SummarizeAngles(std::vector<double>{123.4}).sd, 0.0);
    EXPECT_EQ(SummarizeAngles(std::vector<double>{7, 7, 7}).sd, 0.0);
}

TEST(CircularStats, DifferencesAndMediansAcrossNorth) {
    EXPECT_DOUBLE_EQ(AngleDifference(10, 350), 20);
    EXPECT_DOUBLE_EQ(AngleDifference(350, 10), -20);
    EXPECT_DOUBLE_EQ(AngleDifference(0, 180), 180);  // (-180, 180]
    EXPECT_DOUBLE_EQ(AngleDifference(725, 0), 5);

    EXPECT_DOUBLE_EQ(CircularMedian(std::vector<double>{350, 355, 10}), 355);
    EXPECT_DOUBLE_EQ(CircularMedian(std::vector<double>{358, 2}), 0);
    // One far off: the middle two are 359 and 1.
    EXPECT_DOUBLE_EQ(CircularMedian(std::vector<double>{359, 1, 3, 200.5}), 0);
    EXPECT_DOUBLE_EQ(CircularMedian(std::vector<double>{359, 1, 3, 5, 200.5}), 1);
    EXPECT_DOUBLE_EQ(CircularMedian(std::vector<double>{-10, 10, 5}), 5);
    EXPECT_DOUBLE_EQ(MedianAbsoluteDeviation(std::vector<double>{350, 355, 10}, 355), 5);
}

TEST(CircularStats, TurningEveryAngleTurnsTheMeanAndMedianAlone) {
    const std::vector<double> base = {351.2, 355.0, 358.9, 2.4, 7.7, 9.1, 15.0};
    const series::CircularSummary s0 = SummarizeAngles(base);
    const double median0 = CircularMedian(base);
    for (const double turn : {0.5, 90.0, 179.0, 180.0, 263.3, -42.0}) {
        SCOPED_TRACE(turn);
        std::vector<double> turned;
        for (const double a : base) {
            turned.push_back(series::NormalizeDegrees(a + turn));
        }
        const series::CircularSummary s = SummarizeAngles(turned);
        EXPECT_NEAR(AngleDifference(s.mean, s0.mean + turn), 0.0, 1e-9);
        EXPECT_NEAR(s.sd, s0.sd, 1e-9);
        EXPECT_NEAR(AngleDifference(CircularMedian(turned), median0 + turn), 0.0, 1e-9);
        EXPECT_NEAR(MedianAbsoluteDeviation(turned, median0 + turn),
                    MedianAbsoluteDeviation(base, median0), 1e-9);
    }
}

std::vector<series::SeriesPoint> Points(const std::vector<double>& ys, double hoursApart = 0.25) {
    std::vector<series::SeriesPoint> points;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        points.push_back({ys[i], 2452082.0 + static_cast<double>(i) * hoursApart / 24.0});
    }
    return points;
}

TEST(SeriesStatistics, RejectsAgainstTheMedianAndItsDeviation) {
    // Median 10.0; distances 0, .1, .1, 5, 0: MAD 0.1, limit 3 x 1.4826 x 0.1 = 0.445.
    auto points = Points({10.0, 10.1, 9.9, 15.0, 10.0});
    series::RejectOutliers(points, {});
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].rejected, i == 3) << i;
    }
    EXPECT_NEAR(points[3].distance, 5.0, 1e-12);
    const series::SeriesStatistics s = series::Summarize(points);
    EXPECT_EQ(s.used, 4u);
    EXPECT_NEAR(s.circle.mean, 10.0, 1e-9);
    EXPECT_NEAR(s.maxDeviation, 0.1, 1e-9);
    EXPECT_NEAR(s.sem, s.circle.sd / 2.0, 1e-15);

    // Across north, with a wider tolerance, and with rejection off.
    auto north = Points({359.9, 0.1, 0.0, 359.8, 3.0});
    series::RejectOutliers(north, {});
    EXPECT_TRUE(north[4].rejected);
    series::RejectOutliers(north, {true, 3.0, 5.0});
    EXPECT_FALSE(north[4].rejected);
    series::RejectOutliers(north, {false, 3.0, 0.3});
    EXPECT_FALSE(north[4].rejected);
    EXPECT_NEAR(north[4].distance, 3.0, 1e-9);

    // A wide but even spread rejects nothing: 3 x 1.4826 x MAD covers it.
    auto wide = Points({10, 11, 12, 13, 14, 15, 16});
    series::RejectOutliers(wide, {});
    for (const auto& p : wide) {
        EXPECT_FALSE(p.rejected);
    }
}

TEST(SeriesStatistics, DriftIsTheSlopeOnTimeWithItsStandardError) {
    // 0.5 degree per hour across north, every quarter hour: exact line, no error.
    auto line = Points({359.5, 359.625, 359.75, 359.875, 0.0, 0.125});
    const series::SeriesStatistics s = series::Summarize(line);
    ASSERT_TRUE(s.drift);
    EXPECT_NEAR(s.drift->perHour, 0.5, 1e-6);
    EXPECT_NEAR(s.drift->standardError, 0.0, 1e-6);
    EXPECT_NEAR(s.drift->overSeries, 0.625, 1e-6);
    EXPECT_TRUE(s.drift->counts);

    // Scatter without a trend does not count; nor does a small, real trend.
    auto flat = series::Summarize(Points({10.0, 10.1, 9.9, 10.05, 9.95, 10.0}));
    ASSERT_TRUE(flat.drift);
    EXPECT_FALSE(flat.drift->counts);
    auto small = series::Summarize(Points({10.0, 10.02, 10.04, 10.06, 10.08, 10.1}));
    EXPECT_NEAR(small.drift->perHour, 0.08, 1e-6);
    EXPECT_FALSE(small.drift->counts);  // 0.1 degree over the series

    // Hand-worked: y = 1, 2, 2, 4 at t = 0, 1, 2, 3 h: slope 0.9, SE sqrt(0.3/2/5).
    auto worked = series::Summarize(Points({1, 2, 2, 4}, 1.0));
    EXPECT_NEAR(worked.drift->perHour, 0.9, 1e-6);  // times from Julian dates: ~1e-5 s
    EXPECT_NEAR(worked.drift->standardError, std::sqrt(0.7 / 2.0 / 5.0), 1e-6);

    // Two readings have a slope but no error; one has neither.
    auto two = series::Summarize(Points({1, 2}));
    EXPECT_TRUE(std::isinf(two.drift->standardError));
    EXPECT_FALSE(two.drift->counts);
    EXPECT_FALSE(series::Summarize(Points({1})).drift);
    EXPECT_FALSE(series::Summarize(Points({1, 2}, 0.0)).drift);  // no span of time
    EXPECT_EQ(series::Summarize({}).used, 0u);
}

}  // namespace
