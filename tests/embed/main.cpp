#include "solar/SolarGeometry.h"

#include <cstdio>

int main() {
    double jd = 0;
    solar::JulianDate(2001, 1, 1, 0, 0, 0, 0.0, jd);
    std::printf("%.1f\n", jd);
    return jd == 2451910.5 ? 0 : 1;
}
