#pragma once

namespace geomag {

// WGS 84 ellipsoid, km.
constexpr double kWgs84EquatorialRadius = 6378.137;
constexpr double kWgs84Flattening = 1.0 / 298.257223563;
constexpr double kWgs84PolarRadius = kWgs84EquatorialRadius * (1.0 - kWgs84Flattening);

// A point given by geodetic latitude and height above the ellipsoid, as a
// geocentric radius and latitude, with the angle between the two verticals.
//   latitudeDeg   geodetic latitude, degrees, -90..90
//   heightKm      above the WGS 84 ellipsoid
// tilt = geodetic minus geocentric latitude; a field's geocentric north and
// down components turn into geodetic ones by a rotation through it:
//   north = X' cos(tilt) + Z' sin(tilt),  down = Z' cos(tilt) - X' sin(tilt).
struct GeocentricPosition {
    double radiusKm;
    double latitudeDeg;   // geocentric
    double cosTilt;
    double sinTilt;
};

GeocentricPosition GeodeticToGeocentric(double latitudeDeg, double heightKm);

}  // namespace geomag
