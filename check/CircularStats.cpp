/*
 * Computes means, spreads and medians of angles in degrees so that the 0/360 seam does not distort
 * them. AngleDifference and NormalizeDegrees do the wrapping for the other functions. Median works
 * on plain numbers, so its circular callers first turn angles into unwrapped values or distances.
 */
#include "check/CircularStats.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace series {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

}  // namespace

double AngleDifference(double a, double b) {
    // fmod keeps the sign of a - b, so both sides need a correction: 350 - 10 = 340 becomes -20,
    // and 10 - 350 = -340 becomes 20.
    double d = std::fmod(a - b, 360.0);  // (-360, 360)
    if (d > 180.0) {
        d -= 360.0;
    } else if (d <= -180.0) {
        // -180 itself moves to 180, so opposite angles give one answer whichever comes first.
        d += 360.0;
    }
    return d;
}

double NormalizeDegrees(double angle) {
    double a = std::fmod(angle, 360.0);
    if (a < 0.0) {
        a += 360.0;
    }
    return a >= 360.0 ? 0.0 : a;  // -1e-17 + 360 rounds to 360
}

CircularSummary SummarizeAngles(std::span<const double> angles) {
    CircularSummary s;
    if (angles.empty()) {
        return s;
    }
    // Mean resultant: the average of the unit vectors (cos a, sin a).
    double c = 0.0, sn = 0.0;
    for (const double a : angles) {
        c += std::cos(a * kDegToRad);
        sn += std::sin(a * kDegToRad);
    }
    const double n = static_cast<double>(angles.size());
    c /= n;
    sn /= n;
    s.mean = NormalizeDegrees(std::atan2(sn, c) / kDegToRad);
    // Rounding can carry the length past 1. For 350 and 10, R = cos 10 = 0.985 and the spread
    // comes to about 10.03 degrees.
    s.resultantLength = std::min(1.0, std::hypot(c, sn));
    // R = 1 - 1e-16 from rounding alone would give a spread of ~1e-6 degree.
    s.sd = angles.size() == 1 || s.resultantLength >= 1.0
               ? 0.0
               : std::sqrt(-2.0 * std::log(s.resultantLength)) / kDegToRad;
    return s;
}

double Median(std::vector<double>& values) {
    if (values.empty()) {
        return 0.0;
    }
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
    const double upper = values[half];
    if (values.size() % 2 == 1) {
        return upper;
    }
    // nth_element leaves nothing above upper before it, so the largest value there is the lower
    // middle one.
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half));
    return lower + (upper - lower) / 2.0;
}

double CircularMedian(std::span<const double> angles) {
    if (angles.empty()) {
        return 0.0;
    }
    std::vector<double> sorted;
    sorted.reserve(angles.size());
    for (const double a : angles) {
        sorted.push_back(NormalizeDegrees(a));
    }
    std::sort(sorted.begin(), sorted.end());
    // The widest gap, the one across 360 included; the data start after it.
    std::size_t start = 0;
    // For 10, 20, 350 this gap is 20, but 20 to 350 is 330, so start = 2 and the unwrapped 350,
    // 370, 380 have the median 370, returned as 10.
    double widest = sorted.front() + 360.0 - sorted.back();
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i] - sorted[i - 1] > widest) {
            widest = sorted[i] - sorted[i - 1];
            start = i;
        }
    }
    // Unwrapped from the cut: each angle at or above the first after it.
    std::vector<double> unwrapped;
    unwrapped.reserve(sorted.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        const std::size_t i = (start + k) % sorted.size();
        unwrapped.push_back(i < start ? sorted[i] + 360.0 : sorted[i]);
    }
    return NormalizeDegrees(Median(unwrapped));
}

double MedianAbsoluteDeviation(std::span<const double> angles, double centre) {
    std::vector<double> distances;
    distances.reserve(angles.size());
    for (const double a : angles) {
        distances.push_back(std::fabs(AngleDifference(a, centre)));
    }
    return Median(distances);
}

}  // namespace series
