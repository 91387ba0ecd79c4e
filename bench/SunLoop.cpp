// The C++ solar routines' own loop over many points, as the Python module's
// sun_position runs them: each UTC moment split into its date and clock
// time, then the reading's chain with its altitude. Prints the seconds.
//
//     umbrant_bench_sun_loop POINTS

#include "convert/Reading.h"
#include "series/CivilDays.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char* argv[]) {
    const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> longitude(0.0, 360.0), latitude(-89.9, 89.9);
    std::uniform_int_distribution<std::int64_t> moment(-2208988800LL, 4102444800LL);  // 1900 to 2100
    std::vector<double> lon(count), lat(count), azimuth(count), altitude(count);
    std::vector<std::int64_t> seconds(count);
    for (std::size_t i = 0; i < count; ++i) {
        lon[i] = longitude(random);
        lat[i] = latitude(random);
        seconds[i] = moment(random);
    }
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t days = seconds[i] >= 0 ? seconds[i] / 86400 : -((-seconds[i] + 86399) / 86400);
        const std::int64_t second = seconds[i] - days * 86400;
        std::int64_t year = 0;
        int month = 0, day = 0;
        series::CivilFromDays(days, year, month, day);
        convert::ReadingValues values;
        values.longitude = lon[i];
        values.latitude = lat[i];
        values.year = static_cast<std::int32_t>(year);
        values.month = month;
        values.day = day;
        values.clock = {static_cast<std::int32_t>(second / 3600), static_cast<std::int32_t>(second / 60 % 60),
                        static_cast<std::int32_t>(second % 60)};
        azimuth[i] = convert::SolveReading(values, altitude[i]).azimuth;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += azimuth[i] + altitude[i];
    }
    std::printf("%.6f %.3f\n", elapsed, sum);  // the sum keeps the loop from being optimised away
}
