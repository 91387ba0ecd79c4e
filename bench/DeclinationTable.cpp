// Reads places and moments, one per line on standard input:
//   decimalYear heightKm geodeticLatitude eastLongitude
// and writes what the magnetic model gives for them, one line each:
//   north east down (nT) declination (degrees east)
// For comparing the model with an independent reference.

#include "geomag/Declination.h"

#include <cstdio>

int main() {
    double year, height, latitude, longitude;
    while (std::scanf("%lf %lf %lf %lf", &year, &height, &latitude, &longitude) == 4) {
        const geomag::GeodeticPlace place{latitude, longitude, height};
        const auto field = geomag::MainField(place, year);
        const auto declination = geomag::ModelDeclination(place, year);
        if (!field || !declination) {
            std::printf("nan nan nan nan\n");
            continue;
        }
        std::printf("%.17g %.17g %.17g %.17g\n", field->north, field->east, field->down, *declination);
    }
    return 0;
}
