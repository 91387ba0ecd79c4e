#include "check/SeriesStatistics.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <limits>
#include <vector>

namespace series {
namespace {

// MAD times this estimates the standard deviation of normal errors.
constexpr double kMadToSd = 1.4826;
// A drift must move Y by this much over the series to count, degrees.
constexpr double kDriftFloorDegrees = 0.3;
// The two-sided level of a drift that counts: that of three standard
// deviations of a normal distribution.
constexpr double kDriftLevel = 0.0027;

// f(n) for n = 3 to 60 readings: the 0.27% point of |Y - median| / (1.4826
// MAD) in normal series of n readings, over 3. Made by bench/SmallSampleFactor
// (200,000 series of each length, seed 20261216); past 60 readings it is
// close to 1 + 6.6 / n.
constexpr double kSmallSampleFactors[] = {
    46.254, 5.111, 5.803, 3.013, 3.103, 2.240, 2.284, 1.900, 1.922, 1.703,  //  3-12
    1.721,  1.573, 1.580, 1.484, 1.482, 1.414, 1.423, 1.369, 1.371, 1.331,  // 13-22
    1.331,  1.300, 1.300, 1.270, 1.272, 1.246, 1.250, 1.227, 1.232, 1.214,  // 23-32
    1.213,  1.200, 1.199, 1.186, 1.186, 1.176, 1.177, 1.167, 1.166, 1.156,  // 33-42
    1.162,  1.152, 1.152, 1.143, 1.144, 1.136, 1.139, 1.132, 1.132, 1.127,  // 43-52
    1.125,  1.121, 1.120, 1.115, 1.118, 1.112, 1.112, 1.108,                // 53-60
};
static_assert(std::size(kSmallSampleFactors) == 58);

// The regularized incomplete beta function I_x(a, b), by its continued
// fraction (modified Lentz), on the side where it converges fast.
double IncompleteBeta(double a, double b, double x) {
    if (x <= 0.0) {
        return 0.0;
    }
    if (x >= 1.0) {
        return 1.0;
    }
    if (x > (a + 1.0) / (a + b + 2.0)) {
        return 1.0 - IncompleteBeta(b, a, 1.0 - x);
    }
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x)) / a;
    constexpr double kTiny = 1e-300;
    double f = 1.0, c = 1.0, d = 0.0;
    for (int i = 0; i <= 400; ++i) {
        const int m = i / 2;
        double numerator = 1.0;
        if (i > 0) {
            numerator = i % 2 == 0 ? m * (b - m) * x / ((a + 2.0 * m - 1.0) * (a + 2.0 * m))
                                   : -(a + m) * (a + b + m) * x / ((a + 2.0 * m) * (a + 2.0 * m + 1.0));
        }
        d = 1.0 + numerator * d;
        d = 1.0 / (std::fabs(d) < kTiny ? kTiny : d);
        c = 1.0 + numerator / c;
        c = std::fabs(c) < kTiny ? kTiny : c;
        f *= c * d;
        if (std::fabs(1.0 - c * d) < 1e-15) {
            break;
        }
    }
    return front * (f - 1.0);
}

// P(T <= t) for Student's t with df degrees of freedom, t >= 0.
double StudentTCdf(double t, double df) { return 1.0 - 0.5 * IncompleteBeta(df / 2.0, 0.5, df / (df + t * t)); }

// The t value a drift of a series of n readings must pass, n > 2: the same
// for every series of that length, so each length's is worked out once per
// thread (series of up to 4096 readings; longer ones each time).
double DriftQuantile(std::size_t n) {
    constexpr std::size_t kKept = 4096;
    const auto quantile = [n] { return StudentTQuantile(1.0 - kDriftLevel / 2.0, static_cast<double>(n - 2)); };
    if (n >= kKept) {
        return quantile();
    }
    thread_local std::vector<double> known;
    if (known.size() <= n) {
        known.resize(n + 1, std::numeric_limits<double>::quiet_NaN());
    }
    if (std::isnan(known[n])) {
        known[n] = quantile();
    }
    return known[n];
}

}  // namespace

double SmallSampleFactor(std::size_t n) {
    if (n < 3) {
        return HUGE_VAL;
    }
    if (n <= 60) {
        return kSmallSampleFactors[n - 3];
    }
    return 1.0 + 6.6 / static_cast<double>(n);
}

double StudentTQuantile(double p, double degreesOfFreedom) {
    // Bisection on the CDF, which rises from 0.5 at t = 0.
    double low = 0.0, high = 1.0;
    while (StudentTCdf(high, degreesOfFreedom) < p && high < 1e12) {
        high *= 2.0;
    }
    for (int i = 0; i < 200 && high - low > 1e-12 * high; ++i) {
        const double mid = 0.5 * (low + high);
        (StudentTCdf(mid, degreesOfFreedom) < p ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

Rejection RejectOutliers(std::vector<SeriesPoint>& points, const RejectionRule& rule) {
    std::vector<double> ys;
    ys.reserve(points.size());
    for (const SeriesPoint& p : points) {
        ys.push_back(p.y);
    }
    const double median = CircularMedian(ys);
    const double mad = MedianAbsoluteDeviation(ys, median);
    const double limit =
        std::max(rule.k * SmallSampleFactor(points.size()) * kMadToSd * mad, rule.toleranceDegrees);
    Rejection rejection;
    for (SeriesPoint& p : points) {
        p.distance = std::fabs(AngleDifference(p.y, median));
        p.rejected = rule.enabled && p.distance > limit;
        rejection.apart += p.rejected ? 1 : 0;
    }
    // More than a quarter apart is no outlier: the readings disagree.
    if (rejection.apart * 4 > points.size()) {
        rejection.capped = true;
        for (SeriesPoint& p : points) {
            p.rejected = false;
        }
    }
    return rejection;
}

std::optional<Drift> FitDrift(std::span<const double> ys, std::span<const double> julianDates, double mean) {
    const std::size_t n = ys.size();
    if (n < 2) {
        return std::nullopt;
    }
    // Hours from the first time (small numbers keep the sums precise), and
    // Y unwrapped about the mean.
    const double origin = julianDates.front();
    const auto t = [&](std::size_t i) { return (julianDates[i] - origin) * 24.0; };
    const auto y = [&](std::size_t i) { return mean + AngleDifference(ys[i], mean); };
    double tMean = 0.0, yMean = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        tMean += t(i);
        yMean += y(i);
    }
    tMean /= static_cast<double>(n);
    yMean /= static_cast<double>(n);
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += (t(i) - tMean) * (t(i) - tMean);
        sxy += (t(i) - tMean) * (y(i) - yMean);
    }
    if (!(sxx > 0.0)) {
        return std::nullopt;
    }
    Drift drift;
    drift.perHour = sxy / sxx;
    double residuals = 0.0;
    double first = HUGE_VAL, last = -HUGE_VAL;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = y(i) - yMean - drift.perHour * (t(i) - tMean);
        residuals += r * r;
        first = std::min(first, t(i));
        last = std::max(last, t(i));
    }
    drift.standardError = n > 2 ? std::sqrt(residuals / static_cast<double>(n - 2) / sxx)
                                : std::numeric_limits<double>::infinity();
    drift.overSeries = drift.perHour * (last - first);
    drift.counts = n > 2 &&
                   std::fabs(drift.perHour) >
                       DriftQuantile(n) * drift.standardError &&
                   std::fabs(drift.overSeries) >= kDriftFloorDegrees;
    return drift;
}

SeriesStatistics SummarizeAll(std::span<const double> ys, std::span<const double> julianDates) {
    SeriesStatistics s;
    s.used = ys.size();
    if (ys.empty()) {
        return s;
    }
    s.circle = SummarizeAngles(ys);
    const auto [first, last] = std::minmax_element(julianDates.begin(), julianDates.end());
    s.spanHours = (*last - *first) * 24.0;
    s.noMean = s.circle.resultantLength < kLeastResultantLength;
    if (s.noMean) {
        return s;
    }
    for (const double y : ys) {
        s.maxDeviation = std::max(s.maxDeviation, std::fabs(AngleDifference(y, s.circle.mean)));
    }
    s.sem = s.circle.sd / std::sqrt(static_cast<double>(s.used));
    s.drift = FitDrift(ys, julianDates, s.circle.mean);
    return s;
}

SeriesStatistics Summarize(const std::vector<SeriesPoint>& points) {
    std::vector<double> ys, julianDates;
    for (const SeriesPoint& p : points) {
        if (!p.rejected) {
            ys.push_back(p.y);
            julianDates.push_back(p.julianDate);
        }
    }
    return SummarizeAll(ys, julianDates);
}

}  // namespace series
