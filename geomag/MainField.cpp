/*
 * Sums the spherical harmonics of the geomagnetic main field and gives its north, east and down
 * parts at a place on the ellipsoid. MainField refuses years and latitudes it cannot serve, then
 * asks FieldOverInterval for the interval holding the year. That converts the place to geocentric
 * once, runs SynthesizeField on the starting coefficients and again on their yearly rates, and
 * rotates both results to the geodetic vertical. MainField then moves the start along the rate to
 * the year. Nothing is kept between calls.
 */
#include "geomag/MainField.h"

#include <cmath>
#include <numbers>

#include "geomag/Geodetic.h"

namespace geomag {

namespace {

// Degree and order index the arrays directly from 0 to 13, so a coefficient set's maxDegree must
// stay below this size.
constexpr int kSize = kIgrfMaxDegree + 1;
constexpr double kDegToRad = std::numbers::pi / 180.0;

// Schmidt semi-normalised P_n^m(cos theta) and dP_n^m/dtheta, n <= maxDegree.
struct Legendre {
    double p[kSize][kSize] = {};
    double dp[kSize][kSize] = {};
};

// Degrees are filled in rising order because each reads the two before it. Entries with m > n stay
// at their zero initial value.
void FillLegendre(Legendre& l, int maxDegree, double cosTheta, double sinTheta)
{
    l.p[0][0] = 1.0;
    l.dp[0][0] = 0.0;
    for (int n = 1; n <= maxDegree; ++n) {
        // Sectoral: P_n^n = sqrt((2n-1)/2n) sin P_(n-1)^(n-1), with P_1^1 = sin.
        const double k = n == 1 ? 1.0 : std::sqrt((2.0 * n - 1.0) / (2.0 * n));
        l.p[n][n] = k * sinTheta * l.p[n - 1][n - 1];
        l.dp[n][n] = k * (cosTheta * l.p[n - 1][n - 1] + sinTheta * l.dp[n - 1][n - 1]);
        // P_n^m = ((2n-1) cos P_(n-1)^m - sqrt((n-1)^2 - m^2) P_(n-2)^m) / sqrt(n^2 - m^2)
        for (int m = 0; m < n; ++m) {
            const double a = (2.0 * n - 1.0) / std::sqrt(double(n * n - m * m));
            // At m = n - 1 the root is zero, so degree n - 2, which has no such order, adds
            // nothing: n = 2, m = 1 gives a = 3 / sqrt(3) = 1.732 and b = 0.
            const double b = std::sqrt(double((n - 1) * (n - 1) - m * m) / double(n * n - m * m));
            const double p2 = n >= 2 ? l.p[n - 2][m] : 0.0;
            const double dp2 = n >= 2 ? l.dp[n - 2][m] : 0.0;
            l.p[n][m] = a * cosTheta * l.p[n - 1][m] - b * p2;
            l.dp[n][m] = a * (cosTheta * l.dp[n - 1][m] - sinTheta * l.p[n - 1][m]) - b * dp2;
        }
    }
}

}  // namespace

FieldComponents SynthesizeField(const GaussCoefficients& c, double radiusKm, double latitudeDeg,
                                double longitudeDeg)
{
    const double theta = (90.0 - latitudeDeg) * kDegToRad;
    const double cosTheta = std::cos(theta);
    const double sinTheta = std::sin(theta);
    Legendre l;
    FillLegendre(l, c.maxDegree, cosTheta, sinTheta);

    const double lon = longitudeDeg * kDegToRad;
    double cosM[kSize];
    double sinM[kSize];
    for (int m = 0; m <= c.maxDegree; ++m) {
        cosM[m] = std::cos(m * lon);
        sinM[m] = std::sin(m * lon);
    }

    const double ratio = kIgrfReferenceRadius / radiusKm;
    // The loop multiplies before it uses the power, so degree 1 gets the cube of the ratio.
    double ratioPower = ratio * ratio;   // (a/r)^(n+2), from n = 0
    FieldComponents f;
    double eastSum = 0;
    for (int n = 1; n <= c.maxDegree; ++n) {
        ratioPower *= ratio;
        double x = 0, y = 0, z = 0;
        for (int m = 0; m <= n; ++m) {
            const double cosPart = c.g[n][m] * cosM[m] + c.h[n][m] * sinM[m];
            const double sinPart = c.g[n][m] * sinM[m] - c.h[n][m] * cosM[m];
            x += cosPart * l.dp[n][m];
            y += m * sinPart * l.p[n][m];
            z += cosPart * l.p[n][m];
        }
        f.north += ratioPower * x;
        eastSum += ratioPower * y;
        f.down -= (n + 1) * ratioPower * z;
    }
    // The divisor is the same for every term and is taken once, after the sum; it vanishes at a
    // pole.
    f.east = eastSum / sinTheta;
    return f;
}

IntervalField FieldOverInterval(const GeodeticPlace& place, int interval)
{
    const GeocentricPosition gc = GeodeticToGeocentric(place.latitudeDeg, place.heightKm);
    const LinearCoefficients c = IntervalCoefficients(interval);
    // Back from the geocentric to the geodetic vertical.
    const auto toGeodetic = [&gc](FieldComponents f) {
        // Held in a local because the next line still needs the unrotated north.
        const double north = f.north * gc.cosTilt + f.down * gc.sinTilt;
        f.down = f.down * gc.cosTilt - f.north * gc.sinTilt;
        f.north = north;
        return f;
    };
    IntervalField field;
    field.startYear = c.startYear;
    field.start = toGeodetic(SynthesizeField(c.start, gc.radiusKm, gc.latitudeDeg, place.longitudeDeg));
    // The place does not move with time, so the rate takes the same rotation as the field.
    field.rate = toGeodetic(SynthesizeField(c.rate, gc.radiusKm, gc.latitudeDeg, place.longitudeDeg));
    return field;
}

std::optional<FieldComponents> MainField(const GeodeticPlace& place, double year)
{
    // Written as a negated comparison so that a NaN latitude is refused along with the poles.
    if (!InIgrfSpan(year) || !(std::fabs(place.latitudeDeg) < 90.0))
        return std::nullopt;
    const IntervalField f = FieldOverInterval(place, IgrfInterval(year));
    // With an interval starting in 2020, the year 2022.5 adds 2.5 times the yearly rate.
    const double dt = year - f.startYear;
    return FieldComponents{f.start.north + dt * f.rate.north, f.start.east + dt * f.rate.east,
                           f.start.down + dt * f.rate.down};
}

}  // namespace geomag
