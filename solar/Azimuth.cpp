#include "solar/SolarGeometry.h"
#include "solar/SolarSteps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace solar {

void ArcTan2Deg(double y, double x, double& angle) {
    // Zero tests are plain comparisons: -0 counts as zero.
    if (x == 0.0) {
        angle = y > 0.0 ? 90.0 : (y < 0.0 ? 270.0 : 0.0);
        return;
    }
    if (y == 0.0) {
        angle = x > 0.0 ? 0.0 : 180.0;
        return;
    }
    double a = std::atan(y / x);  // radians, in (-pi/2, pi/2)
    // Half-plane x < 0 lies half a turn away. Testing x itself, rather than the
    // signs of a and y, stays right when y / x underflows to a signed zero.
    if (x < 0.0) {
        a += std::numbers::pi;
    }
    double d = a / kDegToRad;
    if (d < 0.0) {
        d += 360.0;
    }
    // A tiny negative d rounds to exactly 360 above: that is direction 0.
    angle = d == 360.0 ? 0.0 : d;
}

void ShadowOffset(double shadowAngle, double& offset) {
    double v = shadowAngle + 90.0;
    if (v > 360.0) {  // once only; exactly 360 stays
        v -= 360.0;
    }
    offset = 360.0 - v;
}

double LocalHourAngle(double longitude, double greenwichHourAngle) {
    double h = longitude + greenwichHourAngle;
    if (h > 360.0) {  // once only
        h -= 360.0;
    }
    return h;
}

namespace {

// The sines and cosines of the Sun's place seen from a place, taken once for
// the azimuth and the altitude.
struct HorizonTrig {
    double sinH, cosH;      // local hour angle
    double sinLat, cosLat;  // latitude
    double sinDec, cosDec;  // declination
};

HorizonTrig TrigOf(double latitude, double longitude, double greenwichHourAngle,
                   double declination) {
    const double h = LocalHourAngle(longitude, greenwichHourAngle) * kDegToRad;
    const double lat = latitude * kDegToRad;
    const double dec = declination * kDegToRad;
    return {std::sin(h), std::cos(h), std::sin(lat), std::cos(lat), std::sin(dec), std::cos(dec)};
}

// tan A = -sin H / (cos phi tan delta - sin phi cos H), A from north via east.
double AzimuthOf(const HorizonTrig& t) {
    const double east = -t.sinH;
    const double north = t.cosLat * t.sinDec / t.cosDec - t.sinLat * t.cosH;
    double azimuth = 0;
    ArcTan2Deg(east, north, azimuth);
    return azimuth;
}

// Y = A + 180 - offset, corrected by 360 at most once each way.
double YAngleOf(double azimuth, double shadowOffset) {
    double y = azimuth + 180.0 - shadowOffset;
    if (y >= 360.0) {
        y -= 360.0;
    }
    if (y < 0.0) {
        y += 360.0;
    }
    return y;
}

// sin h = sin phi sin delta + cos phi cos delta cos H.
double AltitudeOf(const HorizonTrig& t) {
    const double sine = t.sinLat * t.sinDec + t.cosLat * t.cosDec * t.cosH;
    // Rounding can carry the sine a hair past 1 at the zenith or the nadir.
    return std::asin(std::clamp(sine, -1.0, 1.0)) / kDegToRad;
}

}  // namespace

void SunAzimuthY(double latitude, double longitude, double greenwichHourAngle,
                 double shadowOffset, double declination, double& azimuth, double& yAngle) {
    azimuth = AzimuthOf(TrigOf(latitude, longitude, greenwichHourAngle, declination));
    yAngle = YAngleOf(azimuth, shadowOffset);
}

void SunAltitude(double latitude, double longitude, double greenwichHourAngle,
                 double declination, double& altitude) {
    altitude = AltitudeOf(TrigOf(latitude, longitude, greenwichHourAngle, declination));
}

void SunAzimuthYAltitude(double latitude, double longitude, double greenwichHourAngle,
                         double shadowOffset, double declination, double& azimuth,
                         double& yAngle, double& altitude) {
    const HorizonTrig t = TrigOf(latitude, longitude, greenwichHourAngle, declination);
    azimuth = AzimuthOf(t);
    yAngle = YAngleOf(azimuth, shadowOffset);
    altitude = AltitudeOf(t);
}

}  // namespace solar
