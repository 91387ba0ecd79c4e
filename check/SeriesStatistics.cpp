#include "check/SeriesStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace series {
namespace {

// MAD times this estimates the standard deviation of normal errors.
constexpr double kMadToSd = 1.4826;
// A drift must move Y by this much over the series to count, degrees.
constexpr double kDriftFloorDegrees = 0.3;
constexpr double kDriftStandardErrors = 3.0;

}  // namespace

void RejectOutliers(std::vector<SeriesPoint>& points, const RejectionRule& rule) {
    std::vector<double> ys;
    ys.reserve(points.size());
    for (const SeriesPoint& p : points) {
        ys.push_back(p.y);
    }
    const double median = CircularMedian(ys);
    const double mad = MedianAbsoluteDeviation(ys, median);
    const double limit = std::max(rule.k * kMadToSd * mad, rule.toleranceDegrees);
    for (SeriesPoint& p : points) {
        p.distance = std::fabs(AngleDifference(p.y, median));
        p.rejected = rule.enabled && p.distance > limit;
    }
}

std::optional<Drift> FitDrift(const std::vector<SeriesPoint>& points, double mean) {
    std::vector<double> t, y;
    for (const SeriesPoint& p : points) {
        if (!p.rejected) {
            t.push_back(p.julianDate);
            y.push_back(mean + AngleDifference(p.y, mean));
        }
    }
    const std::size_t n = t.size();
    if (n < 2) {
        return std::nullopt;
    }
    // Hours from the first time: small numbers keep the sums precise.
    const double origin = t.front();
    double tMean = 0.0, yMean = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        t[i] = (t[i] - origin) * 24.0;
        tMean += t[i];
        yMean += y[i];
    }
    tMean /= static_cast<double>(n);
    yMean /= static_cast<double>(n);
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += (t[i] - tMean) * (t[i] - tMean);
        sxy += (t[i] - tMean) * (y[i] - yMean);
    }
    if (!(sxx > 0.0)) {
        return std::nullopt;
    }
    Drift drift;
    drift.perHour = sxy / sxx;
    double residuals = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = y[i] - yMean - drift.perHour * (t[i] - tMean);
        residuals += r * r;
    }
    drift.standardError = n > 2 ? std::sqrt(residuals / static_cast<double>(n - 2) / sxx)
                                : std::numeric_limits<double>::infinity();
    const auto [first, last] = std::minmax_element(t.begin(), t.end());
    drift.overSeries = drift.perHour * (*last - *first);
    drift.counts = std::fabs(drift.perHour) > kDriftStandardErrors * drift.standardError &&
                   std::fabs(drift.overSeries) >= kDriftFloorDegrees;
    return drift;
}

SeriesStatistics Summarize(const std::vector<SeriesPoint>& points) {
    SeriesStatistics s;
    std::vector<double> ys;
    for (const SeriesPoint& p : points) {
        if (!p.rejected) {
            ys.push_back(p.y);
        }
    }
    s.used = ys.size();
    if (ys.empty()) {
        return s;
    }
    s.circle = SummarizeAngles(ys);
    for (const double y : ys) {
        s.maxDeviation = std::max(s.maxDeviation, std::fabs(AngleDifference(y, s.circle.mean)));
    }
    s.sem = s.circle.sd / std::sqrt(static_cast<double>(s.used));
    s.drift = FitDrift(points, s.circle.mean);
    return s;
}

}  // namespace series
