#pragma once
// The magnetic model as a series file uses it: the model's declination at a
// reading's place and UTC moment, and the difference of two bearings.

#include "geomag/Declination.h"

#include <optional>

namespace series {

// Degrees in (-180, 180]: a declination, east positive.
double SignedDegrees(double degrees);

// The decimal year of a UTC moment given as a Julian date (days).
double DecimalYearOf(double julianDate);

// The model declination at readings of a few places, each place's field kept
// for its five-year interval (see geomag::DeclinationCache).
class ModelDeclinations {
public:
    // Degrees east at the place (geodetic latitude, longitude east, degrees;
    // on the ellipsoid) and moment; nothing outside the model's years or at a pole.
    std::optional<double> At(double latitude, double longitude, double julianDate);

private:
    geomag::DeclinationCache cache_;
};

// Why a reading has no model declination: "no magnetic model before 1900 or
// after 2030", "no model declination at a pole", or null for a latitude
// beyond the poles (noted on its own).
const char* NoModelReason(double latitude, double julianDate);

}  // namespace series
