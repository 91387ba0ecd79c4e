#pragma once
// What a series of readings of one direction gives: its outliers, its mean
// and spread on the circle, and whether its Ys drift with the time of day.

#include "check/CircularStats.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace series {

// One reduced reading as the checks see it.
struct SeriesPoint {
    double y = 0;           // degrees, unrounded
    double julianDate = 0;  // days, UTC
    bool rejected = false;
    double distance = 0;    // degrees from the series' circular median
};

struct RejectionRule {
    bool enabled = true;
    double k = 3.0;                   // multiple of the scaled MAD
    double toleranceDegrees = 0.3;    // never reject nearer than this
};

struct Drift {
    double perHour = 0;        // least-squares slope of Y on UTC time, degrees per hour
    double standardError = 0;  // of the slope; infinite with two readings
    double overSeries = 0;     // slope times the span of the readings' times, degrees
    // Beyond the two-sided 0.27% point of Student's t with n - 2 degrees of
    // freedom times the standard error, and moving Y by 0.3 degree or more.
    bool counts = false;
};

// Below this mean resultant length a series has no direction.
inline constexpr double kLeastResultantLength = 0.5;

struct SeriesStatistics {
    std::size_t used = 0;
    CircularSummary circle;    // mean and sd of the used Ys
    // R below 0.5 (sd above about 67 degrees): the readings point every way,
    // and no mean, spread or drift is given.
    bool noMean = false;
    double maxDeviation = 0;   // largest distance of a used Y from the mean, degrees
    double sem = 0;            // sd / sqrt(used)
    double spanHours = 0;      // first to last used reading, UTC
    std::optional<Drift> drift;  // none below two used readings or without a span of time
};

// What the rejection rule found: the readings beyond its bound, and whether
// they were more than a quarter of the series, when none is rejected.
struct Rejection {
    std::size_t apart = 0;
    bool capped = false;
};

// The small-sample factor f(n) of the bound for n readings: 1 for long
// series, more for short ones, so that readings of a normal series are
// rejected at about 0.3% whatever n (infinite below 3: nothing is rejected).
double SmallSampleFactor(std::size_t n);

// The bound of the rejection rule: max(k x f(n) x 1.4826 x MAD, tolerance)
// from the circular median. Marks as rejected each point beyond it and fills
// every point's distance; when more than a quarter of the points lie beyond
// it, none is rejected. With the rule off nothing is rejected.
Rejection RejectOutliers(std::vector<SeriesPoint>& points, const RejectionRule& rule);

// The p quantile (0.5 < p < 1) of Student's t distribution with the given
// degrees of freedom (at least 1).
double StudentTQuantile(double p, double degreesOfFreedom);

// The statistics of the points not rejected.
SeriesStatistics Summarize(const std::vector<SeriesPoint>& points);

// The statistics of readings every one of which is used: ys in degrees at
// julianDates (days, UTC).
SeriesStatistics SummarizeAll(std::span<const double> ys, std::span<const double> julianDates);

// The least-squares line of ys (degrees, unwrapped about mean) on the time
// in hours; none below two readings or when every time is the same.
std::optional<Drift> FitDrift(std::span<const double> ys, std::span<const double> julianDates, double mean);

}  // namespace series
