// Writes generated readings as a CSV file for umbrant-series, one row per
// reading of bench::MakeReadings, cycled to the count asked for.
//   umbrant_series_rows COUNT > rows.csv

#include "Readings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[]) {
    const long long count = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const std::vector<bench::Reading> readings = bench::MakeReadings(65536);
    std::string out = "longitude,latitude,shadow_angle,year,month,day,time,hours_to_gmt\n";
    char row[256];
    for (long long i = 0; i < count; ++i) {
        const bench::Reading& r = readings[static_cast<std::size_t>(i) % readings.size()];
        std::snprintf(row, sizeof row, "%.4f,%.4f,%.1f,%d,%d,%d,%d.%d.%d,%d\n", r.longitude,
                      r.latitude, r.shadowAngle, r.year, r.month, r.day, r.hour, r.minute, r.second,
                      static_cast<int>(r.hoursToGmt));
        out += row;
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
