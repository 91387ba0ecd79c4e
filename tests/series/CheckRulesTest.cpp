// The rules of the series check one by one: the small-sample factor, the
// cap on rejection, Student's t for the drift, no mean without a direction,
// and what a short series cannot show.

#include "bench/SeriesSimulation.h"
#include "check/SeriesStatistics.h"
#include "plot/SeriesPlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using series::SeriesPoint;

// Worked values: df 1 is the Cauchy distribution, tan(pi (p - 1/2)); df 2
// has t = (2p - 1) / sqrt(2 p (1 - p)); large df tends to the normal 3.
TEST(StudentT, QuantilesMatchTheClosedFormsAndTheNormalLimit) {
    const double p = 1.0 - 0.0027 / 2.0;
    EXPECT_NEAR(series::StudentTQuantile(p, 1), std::tan(M_PI * (p - 0.5)), 1e-6 * 235.8);
    EXPECT_NEAR(series::StudentTQuantile(p, 2), (2 * p - 1) / std::sqrt(2 * p * (1 - p)), 1e-8);
    EXPECT_NEAR(series::StudentTQuantile(0.975, 10), 2.228139, 1e-6);  // the textbook table
    EXPECT_NEAR(series::StudentTQuantile(0.975, 30), 2.042272, 1e-6);
    EXPECT_NEAR(series::StudentTQuantile(p, 1e6), 3.0, 1e-4);
}

TEST(SmallSampleFactor, WidensShortSeriesAndTendsToOne) {
    EXPECT_TRUE(std::isinf(series::SmallSampleFactor(2)));
    EXPECT_GT(series::SmallSampleFactor(4), 5.0);
    EXPECT_NEAR(series::SmallSampleFactor(60), 1.108, 1e-9);
    EXPECT_NEAR(series::SmallSampleFactor(61), 1.108, 0.001);  // the curve takes over from the table
    EXPECT_NEAR(series::SmallSampleFactor(100000), 1.0, 1e-4);
}

std::vector<SeriesPoint> Points(const std::vector<double>& ys) {
    std::vector<SeriesPoint> points;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        points.push_back({ys[i], 2452082.0 + static_cast<double>(i) / 96.0});
    }
    return points;
}

TEST(Rejection, RejectsNoneWhenMoreThanAQuarterLieApart) {
    // One of twelve apart: rejected. Four of twelve: none, and said.
    auto one = Points({10, 10.1, 9.9, 10, 10.05, 9.95, 10, 10.1, 9.9, 10, 10, 20});
    const series::Rejection r1 = series::RejectOutliers(one, {});
    EXPECT_EQ(r1.apart, 1u);
    EXPECT_FALSE(r1.capped);
    EXPECT_TRUE(one.back().rejected);
    auto four = Points({10, 10.1, 9.9, 10, 10.05, 9.95, 10, 10.1, 20, 20.1, 19.9, 20});
    const series::Rejection r4 = series::RejectOutliers(four, {});
    EXPECT_EQ(r4.apart, 4u);
    EXPECT_TRUE(r4.capped);
    for (const SeriesPoint& p : four) {
        EXPECT_FALSE(p.rejected);
    }
}

TEST(Summary, GivesNoMeanToReadingsThatPointEveryWay) {
    const auto s = series::Summarize(Points({0, 90, 180, 270, 45, 225}));
    EXPECT_TRUE(s.noMean);
    EXPECT_FALSE(s.drift);
    const auto t = series::Summarize(Points({10, 12, 11}));
    EXPECT_FALSE(t.noMean);
    EXPECT_NEAR(t.spanHours, 0.5, 1e-6);
}

// A wrong hour on a short series turns every Y by about the same amount:
// the check says it cannot tell, rather than nothing.
TEST(Slips, ASeriesTooShortToShowThemSaysSo) {
    simulation::Generator generator(11);
    simulation::Series s = generator.Make(series::Slip::HoursToGmtMinusOne, false, 5);
    // Five readings in ten minutes.
    for (std::size_t i = 0; i < s.typed.size(); ++i) {
        s.typed[i].clock = s.typed[0].clock;
        s.typed[i].clock.minute = s.typed[0].clock.minute / 2 + static_cast<int>(2 * i);
    }
    const series::SeriesReport r = simulation::Check(s);
    EXPECT_FALSE(r.slip);
    ASSERT_FALSE(r.remarks.empty());
    EXPECT_TRUE(r.remarks.back().starts_with("cannot tell: hours_to_gmt +-1")) << r.remarks.back();
    EXPECT_TRUE(r.remarks.back().ends_with("; the series is too short or too steady to show them"));
}

}  // namespace

namespace {

// Ys from 347.6 to 10.6 across north: the picture's Y axis reads 350, 0, 10,
// never 370 or -10.
TEST(Picture, ReadsTheYAxisModulo360AcrossNorth) {
    series::PlotSeries p;
    p.title = "series 1";
    p.readings = p.used = 6;
    p.mean = 0.0;
    p.sd = 6.0;
    const double ys[] = {-12.4, -8.3, -4.2, 0.2, 5.1, 10.6};
    for (int i = 0; i < 6; ++i) {
        p.clockHours.push_back(8.0 + 0.5 * i);
        p.ys.push_back(ys[i]);
        p.rejected.push_back(false);
    }
    QByteArray svg;
    std::string error;
    ASSERT_TRUE(series::RenderPlot(series::PlotFormat::Svg, {p}, svg, error)) << error;
    const std::string text = svg.toStdString();
    for (const char* label : {">350</text>", ">0</text>", ">10</text>"}) {
        EXPECT_NE(text.find(label), std::string::npos) << label;
    }
    for (const char* label : {">-10</text>", ">370</text>", ">360</text>"}) {
        EXPECT_EQ(text.find(label), std::string::npos) << label;
    }
}

}  // namespace
