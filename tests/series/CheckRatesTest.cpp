// The series check on thousands of simulated series with a known true Y
// (bench/SeriesSimulation.h, fixed seed): how often it claims what is not
// so, and how often it finds what is.

#include "bench/SeriesSimulation.h"

#include <gtest/gtest.h>

namespace {

const simulation::Rates& MeasuredRates() {
    static const simulation::Rates rates = simulation::Measure(3000, 1);
    return rates;
}

// The share of slipped dial series still told their slip, percent (the
// figure docs/series.md gives, rounded down).
constexpr long kDialSlipsNamedPercent = 29;

bool IsDateSlip(int k) {
    return series::kSlips[k] == series::Slip::DateLater || series::kSlips[k] == series::Slip::DateEarlier;
}

TEST(CheckRates, HonestSeriesAreNotToldASlipAndKeepTheirReadings) {
    const simulation::Rates& r = MeasuredRates();
    EXPECT_LE(r.falseClaims, r.honest / 3000);
    for (int b = 0; b < 4; ++b) {
        SCOPED_TRACE(b);
        ASSERT_GT(r.series[b], 100);
        EXPECT_LE(r.rejected[b], r.readings[b] * 6 / 1000);  // sound readings rejected: 0.6% at most
        EXPECT_LE(r.drifts[b], r.series[b] / 100);           // false drifts: 1% at most
    }
}

TEST(CheckRates, SlippedSeriesAreToldTheRightSlipOrNothing) {
    const simulation::Rates& r = MeasuredRates();
    long slipped = 0, wrong = 0, unsaid = 0, nonDate = 0, nonDateRight = 0;
    for (int k = 0; k < 9; ++k) {
        for (int b = 0; b < 3; ++b) {
            slipped += r.slipped[k][b];
            wrong += r.wrong[k][b];
            unsaid += r.unsaid[k][b];
            nonDate += IsDateSlip(k) ? 0 : r.slipped[k][b];
            nonDateRight += IsDateSlip(k) ? 0 : r.right[k][b];
        }
    }
    ASSERT_GE(slipped, 9000);
    EXPECT_LE(wrong, slipped / 3000);
    // Fewer than before short series had to fit a slip twelve times closer
    // and errors outside the list rival it: 61.4% with this seed.
    EXPECT_GE(nonDateRight * 100, nonDate * 60);
    EXPECT_LE(unsaid, slipped / 100);  // more than 2 degrees off with nothing said
}

// Slipped series whose readings spread round the circle as typed are still
// told their slip: most of them, and never a wrong one.
TEST(CheckRates, SeriesSpreadRoundTheCircleAreToldTheirSlip) {
    const simulation::Rates& r = MeasuredRates();
    long spread = 0, right = 0, wrong = 0;
    for (int k = 0; k < 9; ++k) {
        spread += r.spread[k];
        right += r.spreadRight[k];
        wrong += r.spreadWrong[k];
    }
    ASSERT_GE(spread, 150);
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(right * 100, spread * 85);
    const int latitude = 6;
    ASSERT_EQ(series::kSlips[latitude], series::Slip::LatitudeSignFlipped);
    EXPECT_EQ(r.spread[latitude], 100);  // the commonest: the Sun swings the other way
}

// At least 99% over every length; series of 4 to 6 readings catch fewer
// (they cannot both keep sound readings and catch every 4-degree error),
// series of 7 and more nearly all.
TEST(CheckRates, GrossReadingsAreRejected) {
    const simulation::Rates& r = MeasuredRates();
    EXPECT_GE(r.grossCaught * 100, r.gross * 99);
    simulation::Generator generator(2);
    long caught = 0;
    constexpr long kSeries = 2000;
    for (long i = 0; i < kSeries; ++i) {
        const simulation::Series s = generator.Make(std::nullopt, true, generator.Integer(7, 40));
        caught += simulation::Check(s).points[static_cast<std::size_t>(s.gross)].rejected ? 1 : 0;
    }
    EXPECT_GE(caught * 100, kSeries * 99);
}

// Dials read to half a degree or a degree, in short series at steady
// steps, and series spoiled by errors outside the list of slips (day and
// month swapped, a latitude a digit off, the zone's meridian for the
// site's longitude, a compass deflected at the outcrop): 6,000 of each,
// none told a slip (nor, for a site, a slip's cause), no suggestion beside
// a remark that it cannot be told; the dial's slips named right or not at all.
TEST(CheckRates, DialReadingsAndErrorsOutsideTheListAreNeverToldAWrongSlip) {
    const simulation::DialRates r = simulation::MeasureDial(6000, 4);
    ASSERT_GE(r.honest, 6000);
    EXPECT_EQ(r.honestTold, 0);
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        ASSERT_GE(r.spoiled[e], 6000);
        EXPECT_EQ(r.spoiledTold[e], 0);
    }
    long slipped = 0, right = 0, wrong = 0;
    for (int k = 0; k < 9; ++k) {
        slipped += r.slipped[k];
        right += r.right[k];
        wrong += r.wrong[k];
    }
    ASSERT_GE(slipped, 9 * 2000);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(r.contradicted, 0);
    EXPECT_GE(right * 100, slipped * kDialSlipsNamedPercent);
}

// Two clusters of about half each: no cluster rejected and the rest averaged
// as if it were the series; the remark says the readings disagree.
TEST(CheckRates, TwoClustersAreNotAveragedAsOne) {
    simulation::Generator generator(3);
    simulation::Series s = generator.Make(std::nullopt, false, 9);
    for (std::size_t i = 0; i < s.typed.size(); ++i) {
        // Y = A - 90 + shadow angle: readings of trueY + 0.8 and trueY - 0.8 in turn.
        const double azimuth = convert::SolveReading(s.typed[i]).azimuth;
        s.typed[i].shadowAngle = series::NormalizeDegrees(s.trueY + (i % 2 == 0 ? 0.8 : -0.8) - azimuth + 90.0);
    }
    const series::SeriesReport r = simulation::Check(s);
    EXPECT_EQ(r.statistics.used, 9u);
    ASSERT_FALSE(r.remarks.empty());
    bool disagree = false;
    for (const std::string& remark : r.remarks) {
        disagree = disagree || remark.starts_with("readings disagree: 4 of 9 lie apart; none rejected");
    }
    EXPECT_TRUE(disagree) << r.remarks.front();
}

}  // namespace
