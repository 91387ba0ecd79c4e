#include "solar/SolarGeometry.h"
#include "solar/SolarSteps.h"

#include <cmath>

namespace solar {
namespace {

// Mean elements of the Sun's orbit, degrees, not reduced to one turn.
struct MeanElements {
    double centuries;     // T, Julian centuries from J2000.0
    double anomaly;       // g, mean anomaly of the Sun
    double longitude;     // L, mean longitude of the Sun
    double moonNode;      // Omega, longitude of the Moon's ascending node
};

MeanElements ElementsAt(double julianDate) {
    const double d = julianDate - 2451545.0;  // days from J2000.0
    return {d / 36525.0,
            357.53 + 0.9856 * d,
            280.4659 + 0.98564735 * d,
            125.0 - 0.053 * d};
}

double SinDeg(double deg) { return std::sin(deg * kDegToRad); }
double CosDeg(double deg) { return std::cos(deg * kDegToRad); }

}  // namespace

double SunDeclinationDegrees(double julianDate) {
    const MeanElements e = ElementsAt(julianDate);
    const double g = e.anomaly;
    const double l = e.longitude;
    // Arcseconds, the five terms added in this order.
    double arcsec = (83752.0 - 45.0 * e.centuries) * SinDeg(l);
    arcsec += 2808.0 * SinDeg(g) * CosDeg(l);
    arcsec += -593.0 * SinDeg(3.0 * l);
    arcsec += -60.0 * SinDeg(g) * CosDeg(3.0 * l);
    arcsec += 26.0 * SinDeg(l + 2.0 * g);
    return arcsec / 3600.0;
}

double SunRightAscensionDegrees(double julianDate) {
    const MeanElements e = ElementsAt(julianDate);
    const double g = e.anomaly;
    const double l = e.longitude;
    // Arcseconds, the eight terms added in this order; the first is the mean
    // longitude in arcseconds less 21.
    double arcsec = 3600.0 * l - 21.0;
    arcsec += -8876.0 * SinDeg(2.0 * l);
    arcsec += (6893.0 - 17.0 * e.centuries) * SinDeg(g);
    arcsec += -595.0 * SinDeg(g) * CosDeg(2.0 * l);
    arcsec += 382.0 * SinDeg(2.0 * l) * CosDeg(2.0 * l);
    arcsec += 72.0 * SinDeg(2.0 * g);
    arcsec += 26.0 * SinDeg(g) * CosDeg(4.0 * l);
    arcsec += -17.0 * SinDeg(e.moonNode);
    return arcsec / 3600.0;
}

void SunRaDec(double julianDate, double& declination, double& rightAscension) {
    declination = ReduceFromAbove(SunDeclinationDegrees(julianDate), 360.0);
    rightAscension = ReduceFromAbove(SunRightAscensionDegrees(julianDate), 360.0) / 15.0;
}

}  // namespace solar
