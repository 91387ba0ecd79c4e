#include "solar/SolarSteps.h"

#include <cmath>

namespace solar {

double ReduceFromAbove(double value, double period) {
    // Greater than the period to start; the remainder is what subtracting the
    // period until the result drops below it leaves, computed exactly.
    if (value > period) {
        return std::fmod(value, period);
    }
    return value;
}

}  // namespace solar
