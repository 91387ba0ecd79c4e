#pragma once

#include <array>
#include <optional>

#include "geomag/Igrf14Table.h"

namespace geomag {

// Schmidt semi-normalised Gauss coefficients of the main field, nT (or nT/year
// for a rate): g[n][m] and h[n][m] for 1 <= n <= maxDegree, 0 <= m <= n.
struct GaussCoefficients {
    int maxDegree = kIgrfMaxDegree;
    std::array<std::array<double, kIgrfMaxDegree + 1>, kIgrfMaxDegree + 1> g{};
    std::array<std::array<double, kIgrfMaxDegree + 1>, kIgrfMaxDegree + 1> h{};
};

// The model's time dependence is linear within each five-year interval:
//   coefficients(t) = start + (t - startYear) * rate,   t in decimal years.
struct LinearCoefficients {
    double startYear = 0;
    GaussCoefficients start;
    GaussCoefficients rate;   // nT/year
};

// True for 1900.0 <= year <= 2030.0, the span the model covers.
bool InIgrfSpan(double year);

// The interval holding `year` (inside the span): 0 for [1900, 1905), ... 24 for
// [2020, 2025), 25 for [2025, 2030] where the published secular variation holds.
int IgrfInterval(double year);

// One interval's start and rate. Up to 1995 the epochs stop at degree 10, so the
// intervals before [1995, 2000) are synthesised to degree 10, the others to 13.
LinearCoefficients IntervalCoefficients(int interval);

// The coefficients at a moment, or nothing outside the span.
std::optional<GaussCoefficients> CoefficientsAt(double year);

}  // namespace geomag
