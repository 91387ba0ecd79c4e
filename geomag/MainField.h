#pragma once

#include <optional>

#include "geomag/GaussCoefficients.h"

namespace geomag {

// The IGRF reference radius, km.
constexpr double kIgrfReferenceRadius = 6371.2;

// Field components, nT: north (X), east (Y), down (Z).
struct FieldComponents {
    double north = 0;
    double east = 0;
    double down = 0;
};

// The main field of `c` at a geocentric point, in geocentric north, east and down.
//   radiusKm      from the Earth's centre
//   latitudeDeg   geocentric latitude, strictly between -90 and 90 (east is
//                 undefined at a pole)
//   longitudeDeg  east positive
// Spherical harmonic synthesis with Schmidt semi-normalised Legendre functions:
//   X = sum (a/r)^(n+2) (g cos m.lon + h sin m.lon) dP/dtheta
//   Y = sum (a/r)^(n+2) m (g sin m.lon - h cos m.lon) P / sin(theta)
//   Z = -sum (n+1) (a/r)^(n+2) (g cos m.lon + h sin m.lon) P,  theta = colatitude.
// Linear in the coefficients, so a rate of coefficients gives the rate of the field.
FieldComponents SynthesizeField(const GaussCoefficients& c, double radiusKm, double latitudeDeg,
                                double longitudeDeg);

// A place on the WGS 84 ellipsoid: geodetic latitude and longitude in degrees,
// height above the ellipsoid in km.
struct GeodeticPlace {
    double latitudeDeg = 0;
    double longitudeDeg = 0;
    double heightKm = 0;
};

// The field of one of the model's intervals at a place, in geodetic north, east
// and down: field(t) = start + (t - startYear) * rate.
struct IntervalField {
    double startYear = 0;
    FieldComponents start;
    FieldComponents rate;   // nT/year
};

IntervalField FieldOverInterval(const GeodeticPlace& place, int interval);

// IGRF-14 at a place and moment (decimal year), geodetic north, east and down;
// nothing outside 1900.0-2030.0 or at a pole.
std::optional<FieldComponents> MainField(const GeodeticPlace& place, double year);

}  // namespace geomag
