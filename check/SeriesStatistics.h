#pragma once
// What a series of readings of one direction gives: its outliers, its mean
// and spread on the circle, and whether its Ys drift with the time of day.

#include "check/CircularStats.h"

#include <cstddef>
#include <optional>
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
    bool counts = false;       // beyond three standard errors and at least 0.3 degree
};

struct SeriesStatistics {
    std::size_t used = 0;
    CircularSummary circle;    // mean and sd of the used Ys
    double maxDeviation = 0;   // largest distance of a used Y from the mean, degrees
    double sem = 0;            // sd / sqrt(used)
    std::optional<Drift> drift;  // none below two used readings or without a span of time
};

// Marks as rejected each point farther from the circular median than
// max(k x 1.4826 x MAD, tolerance), with MAD the median of those distances,
// and fills every point's distance. With the rule off nothing is rejected.
void RejectOutliers(std::vector<SeriesPoint>& points, const RejectionRule& rule);

// The statistics of the points not rejected.
SeriesStatistics Summarize(const std::vector<SeriesPoint>& points);

// The least-squares line of y (degrees, unwrapped about mean) on the time in
// hours; none below two points or when every time is the same.
std::optional<Drift> FitDrift(const std::vector<SeriesPoint>& points, double mean);

}  // namespace series
