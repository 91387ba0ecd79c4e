#include "geomag/Geodetic.h"

#include <cmath>
#include <numbers>

namespace geomag {

GeocentricPosition GeodeticToGeocentric(double latitudeDeg, double heightKm)
{
    constexpr double a2 = kWgs84EquatorialRadius * kWgs84EquatorialRadius;
    constexpr double b2 = kWgs84PolarRadius * kWgs84PolarRadius;
    const double phi = latitudeDeg * std::numbers::pi / 180.0;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);

    // rho: the radius of curvature term sqrt(a^2 cos^2 + b^2 sin^2);
    // r^2 = h (h + 2 rho) + (a^4 cos^2 + b^4 sin^2) / rho^2.
    const double aTerm = a2 * cosPhi * cosPhi;
    const double bTerm = b2 * sinPhi * sinPhi;
    const double rho2 = aTerm + bTerm;
    const double rho = std::sqrt(rho2);
    const double r = std::sqrt(heightKm * (heightKm + 2.0 * rho) + (a2 * aTerm + b2 * bTerm) / rho2);

    GeocentricPosition p;
    p.radiusKm = r;
    p.cosTilt = (heightKm + rho) / r;
    p.sinTilt = (a2 - b2) / rho * sinPhi * cosPhi / r;
    // sin(geocentric latitude) = sin(phi - tilt)
    const double sinLat = sinPhi * p.cosTilt - cosPhi * p.sinTilt;
    const double cosLat = cosPhi * p.cosTilt + sinPhi * p.sinTilt;
    p.latitudeDeg = std::atan2(sinLat, cosLat) * 180.0 / std::numbers::pi;
    return p;
}

}  // namespace geomag
