/*
 * Picks the IGRF interval that holds a year and builds the Gauss coefficients for it from the
 * table rows. IntervalCoefficients gives an interval's start and yearly rate, and CoefficientsAt
 * moves the start along that rate to the moment asked for.
 */
#include "geomag/GaussCoefficients.h"

#include <cmath>

namespace geomag {

namespace {

constexpr int kLastInterval = kIgrfEpochCount - 1;   // the 2025-2030 one
constexpr int kLastDegreeTenEpoch = 1995;  // the last epoch published to degree 10 only

}  // namespace

bool InIgrfSpan(double year)
{
    return year >= kIgrfFirstEpoch && year <= kIgrfEnd;
}

int IgrfInterval(double year)
{
    // The year 2030 itself gives 130 / 5 = 26, one past the last interval, and is brought back to
    // 25 below.
    const int k = static_cast<int>(std::floor((year - kIgrfFirstEpoch) / kIgrfEpochStep));
    if (k < 0)
        return 0;
    return k > kLastInterval ? kLastInterval : k;
}

LinearCoefficients IntervalCoefficients(int interval)
{
    LinearCoefficients c;
    c.startYear = kIgrfFirstEpoch + kIgrfEpochStep * interval;
    const int endYear = static_cast<int>(c.startYear) + kIgrfEpochStep;
    // The end epoch decides, since the rate needs both ends: 1990-1995 stops at degree 10,
    // 1995-2000 goes to 13. Rows above the degree are skipped and stay zero.
    const int degree = endYear <= kLastDegreeTenEpoch ? kIgrfEarlyMaxDegree : kIgrfMaxDegree;
    c.start.maxDegree = degree;
    c.rate.maxDegree = degree;
    for (const Igrf14Row& row : kIgrf14Rows) {
        if (row.n > degree)
            continue;
        const double start = row.epoch[interval];
        // The last interval has no following epoch to subtract from, so its rate is the published
        // one.
        const double rate = interval == kLastInterval
                                ? row.secularVariation
                                : (row.epoch[interval + 1] - start) / kIgrfEpochStep;
        auto& startTable = row.kind == 'g' ? c.start.g : c.start.h;
        auto& rateTable = row.kind == 'g' ? c.rate.g : c.rate.h;
        startTable[row.n][row.m] = start;
        rateTable[row.n][row.m] = rate;
    }
    return c;
}

std::optional<GaussCoefficients> CoefficientsAt(double year)
{
    if (!InIgrfSpan(year))
        return std::nullopt;
    const LinearCoefficients c = IntervalCoefficients(IgrfInterval(year));
    const double dt = year - c.startYear;
    GaussCoefficients at = c.start;
    for (int n = 1; n <= at.maxDegree; ++n) {
        for (int m = 0; m <= n; ++m) {
            at.g[n][m] += dt * c.rate.g[n][m];
            at.h[n][m] += dt * c.rate.h[n][m];
        }
    }
    return at;
}

}  // namespace geomag
