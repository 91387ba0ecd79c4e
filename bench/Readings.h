#pragma once
// A fixed set of sun-compass readings for the benchmarks: dates 1900-2100,
// places anywhere on Earth, shadow angle readings 0-360.

#include <cstdint>
#include <random>
#include <vector>

namespace bench {

struct Reading {
    std::int32_t year, month, day, hour, minute, second;
    double hoursToGmt, latitude, longitude, shadowAngle;
};

inline std::vector<Reading> MakeReadings(std::size_t count) {
    std::mt19937_64 random(20261216);
    const auto uniform = [&random](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    const auto whole = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    std::vector<Reading> readings(count);
    for (Reading& r : readings) {
        r = {whole(1900, 2100), whole(1, 12), whole(1, 28), whole(0, 23), whole(0, 59), whole(0, 59),
             static_cast<double>(whole(-12, 12)), uniform(-90, 90), uniform(0, 360), uniform(0, 360)};
    }
    return readings;
}

}  // namespace bench
