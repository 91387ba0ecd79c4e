// Works out the small-sample factor of the rejection rule: for each number
// of readings n, the factor f(n) by which 3 x 1.4826 x MAD must be widened
// so that readings of a normal series are rejected at the rate three
// normal standard deviations give (0.27%), as they are for long series.
// Prints "n f(n)" per line; check/SeriesStatistics.cpp keeps the table.
//   umbrant_small_sample_factor [trials-per-n]

#include "check/CircularStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char* argv[]) {
    const long trials = argc > 1 ? std::atol(argv[1]) : 400000;
    constexpr double kRate = 0.0027;  // two-sided beyond 3 sd of a normal distribution
    std::mt19937_64 random(20261216);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int n = 3; n <= 60; ++n) {
        // The distance of each reading from the median, in scaled MADs.
        std::vector<double> ratios;
        ratios.reserve(static_cast<std::size_t>(trials) * n);
        std::vector<double> ys(static_cast<std::size_t>(n));
        for (long t = 0; t < trials; ++t) {
            for (double& y : ys) {
                y = 100.0 + noise(random);
            }
            const double median = series::CircularMedian(ys);
            const double mad = series::MedianAbsoluteDeviation(ys, median);
            for (const double y : ys) {
                ratios.push_back(std::fabs(y - median) / (1.4826 * mad));
            }
        }
        const auto at = ratios.begin() + static_cast<long>((1.0 - kRate) * static_cast<double>(ratios.size()));
        std::nth_element(ratios.begin(), at, ratios.end());
        std::printf("%d %.3f\n", n, *at / 3.0);
        std::fflush(stdout);
    }
}
