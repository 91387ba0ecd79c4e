#pragma once
// Statistics of angles on the circle, in degrees: 350 and 10 average to 0,
// not 180. Standard library only.

#include <span>
#include <vector>

namespace series {

// The signed difference a - b turned into (-180, 180], degrees.
double AngleDifference(double a, double b);

// The angle in [0, 360), degrees.
double NormalizeDegrees(double angle);

struct CircularSummary {
    double mean = 0;              // direction of the mean resultant, [0, 360) degrees
    double resultantLength = 0;   // R, 0 (spread evenly) to 1 (all alike)
    double sd = 0;                // sqrt(-2 ln R), converted to degrees
};

// The circular mean and spread of angles (degrees). One angle has sd 0;
// none gives all zeros.
CircularSummary SummarizeAngles(std::span<const double> angles);

// The circular median (degrees, [0, 360)): the circle is cut at the widest
// gap between the angles, and the ordinary median of what lies on either
// side of the cut is taken (the middle two averaged for an even count). For
// angles inside a half circle, as a series' Ys are, this is the point with
// the least sum of distances to them. None gives 0.
double CircularMedian(std::span<const double> angles);

// The median of |AngleDifference(angle, centre)|, degrees. None gives 0.
double MedianAbsoluteDeviation(std::span<const double> angles, double centre);

// The ordinary median of values (sorted in place); the middle two averaged
// for an even count. None gives 0.
double Median(std::vector<double>& values);

}  // namespace series
