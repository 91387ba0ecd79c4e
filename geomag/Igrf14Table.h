#pragma once

namespace geomag {

// The IGRF-14 coefficient table as published: epochs every five years from 1900
// to 2025, and the secular variation that carries the 2025 field on to 2030.
constexpr int kIgrfFirstEpoch = 1900;
constexpr int kIgrfEpochStep = 5;      // years
constexpr int kIgrfEpochCount = 26;    // 1900.0 ... 2025.0
constexpr int kIgrfLastEpoch = kIgrfFirstEpoch + kIgrfEpochStep * (kIgrfEpochCount - 1);
constexpr double kIgrfEnd = 2030.0;    // the secular variation holds to here
constexpr int kIgrfMaxDegree = 13;     // from 2000 on
constexpr int kIgrfEarlyMaxDegree = 10;  // up to 1995
constexpr int kIgrf14RowCount = kIgrfMaxDegree * (kIgrfMaxDegree + 2);  // g and h to degree 13
static_assert(kIgrfLastEpoch == 2025);

struct Igrf14Row {
    char kind;                       // 'g' (cosine) or 'h' (sine)
    int n;                           // degree
    int m;                           // order
    double epoch[kIgrfEpochCount];   // nT at 1900.0, 1905.0, ... 2025.0
    double secularVariation;         // nT per year, 2025-2030
};

extern const Igrf14Row kIgrf14Rows[kIgrf14RowCount];

}  // namespace geomag
