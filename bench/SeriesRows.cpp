// Writes generated readings as a CSV file for umbrant-series, one row per
// reading of bench::MakeReadings, cycled to the count asked for. With
// --compass, each row also has a compass bearing, and the rows come in
// sites of 64 lines at one place, as a field notebook has them.
//   umbrant_series_rows COUNT [--compass] > rows.csv

#include "Readings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char* argv[]) {
    const long long count = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const bool compass = argc > 2 && std::strcmp(argv[2], "--compass") == 0;
    const std::vector<bench::Reading> readings = bench::MakeReadings(65536);
    std::string out = "longitude,latitude,shadow_angle,year,month,day,time,hours_to_gmt";
    out += compass ? ",compass\n" : "\n";
    char row[256];
    for (long long i = 0; i < count; ++i) {
        const bench::Reading& r = readings[static_cast<std::size_t>(i) % readings.size()];
        const bench::Reading& site = compass ? readings[static_cast<std::size_t>(i / 64) % readings.size()] : r;
        // Sites within the magnetic model's years: a century earlier past 2029
        // (a leap day stays one).
        const int year = compass && site.year > 2029 ? site.year - 100 : site.year;
        int n = std::snprintf(row, sizeof row, "%.4f,%.4f,%.1f,%d,%d,%d,%d.%d.%d,%d", site.longitude,
                              site.latitude, r.shadowAngle, year, site.month, site.day, r.hour, r.minute,
                              r.second, static_cast<int>(site.hoursToGmt));
        if (compass) {
            n += std::snprintf(row + n, sizeof row - static_cast<std::size_t>(n), ",%.1f",
                               std::fmod(r.shadowAngle + 47.5, 360.0));
        }
        row[n] = '\n';
        out.append(row, static_cast<std::size_t>(n) + 1);
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
