// The rates of the series check on simulated series with a known true Y
// (bench/SeriesSimulation.h): false slip claims on honest series, sound
// readings rejected and false drifts by series length, gross readings
// caught, and by slip and latitude band the slips named right or wrong and
// the series left more than 2 degrees off with nothing said, and apart, the
// slipped series whose readings spread round the circle.
// scripts/check-rates runs it.
//   umbrant_check_rates [series-per-kind] [seed]

#include "bench/SeriesSimulation.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The label is of the slip the check should name, not of the error typed in: Generator types a
// series with the inverse slip, so the row "hours_to_gmt +1" holds series typed with an hour too
// few.
const char* SlipName(series::Slip s) {
    using series::Slip;
    switch (s) {
    case Slip::HoursToGmtPlusOne: return "hours_to_gmt +1";
    case Slip::HoursToGmtMinusOne: return "hours_to_gmt -1";
    case Slip::HoursToGmtSignFlipped: return "hours_to_gmt sign";
    case Slip::TimeLater: return "time 12 hours later";
    case Slip::TimeEarlier: return "time 12 hours earlier";
    case Slip::LongitudeWestAsEast: return "longitude west as east";
    case Slip::LatitudeSignFlipped: return "latitude sign";
    case Slip::DateLater: return "date a day later";
    case Slip::DateEarlier: return "date a day earlier";
    }
    // Reached only by a value outside the cases above; keeps the result printable with %s.
    return "?";
}

// Indexed by simulation::LengthBand, so the order and limits here must change together with that
// function's.
const char* kLengthBands[] = {"4-6", "7-12", "13-24", "25-40"};
// Indexed by simulation::LatitudeBand, on the latitude's absolute value; a limit belongs to the
// band above it, so 23.5 counts in "23.5-50".
const char* kLatitudeBands[] = {"0-23.5", "23.5-50", "50-70"};

// An empty band gives 0 rather than a division by zero, so a 0.00% means something only beside a
// count that isn't 0.
double Percent(long part, long whole) { return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0; }

}  // namespace

// The rates are printed, not judged: the exit status is 0 whatever they are.
int main(int argc, char* argv[]) {
    // The default 3000 gives 3000 honest series, 3000 with a gross reading and 1000 of each slip.
    // Text that isn't a number reads as 0, and the tables then come out all zeros.
    const long count = argc > 1 ? std::atol(argv[1]) : 3000;
    const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
    const simulation::Rates r = simulation::Measure(count, seed);

    std::printf("honest series: %ld, told a slip: %ld\n\n", r.honest, r.falseClaims);
    std::printf("| readings | series | sound readings rejected | false drifts |\n|---|---|---|---|\n");
    // The two percentages have different bases: rejections are per reading, drifts per series.
    for (int b = 0; b < 4; ++b) {
        std::printf("| %s | %ld | %.2f%% | %.2f%% |\n", kLengthBands[b], r.series[b],
                    Percent(r.rejected[b], r.readings[b]), Percent(r.drifts[b], r.series[b]));
    }
    std::printf("\ngross readings (4 to 20 degrees off): %ld, rejected: %.2f%%\n\n", r.gross,
                Percent(r.grossCaught, r.gross));

    std::printf("| slip | latitude | series | named right | named wrong | >2 degrees off, nothing said |\n"
                "|---|---|---|---|---|---|\n");
    long slipped = 0, wrong = 0, unsaid = 0, nonDate = 0, nonDateRight = 0;
    for (int k = 0; k < 9; ++k) {
        // Date slips stay in the slipped, wrong and unsaid totals; only the closing "named right"
        // figure leaves them out, through nonDate and nonDateRight.
        const bool date = series::kSlips[k] == series::Slip::DateLater || series::kSlips[k] == series::Slip::DateEarlier;
        for (int b = 0; b < 3; ++b) {
            // Right and wrong need not add up to 100%: the remainder were told no slip. A series
            // without a mean counts as 0 degrees off, so it never enters the last column.
            std::printf("| %s | %s | %ld | %.1f%% | %.2f%% | %.2f%% |\n", SlipName(series::kSlips[k]),
                        kLatitudeBands[b], r.slipped[k][b], Percent(r.right[k][b], r.slipped[k][b]),
                        Percent(r.wrong[k][b], r.slipped[k][b]), Percent(r.unsaid[k][b], r.slipped[k][b]));
            slipped += r.slipped[k][b];
            wrong += r.wrong[k][b];
            unsaid += r.unsaid[k][b];
            nonDate += date ? 0 : r.slipped[k][b];
            nonDateRight += date ? 0 : r.right[k][b];
        }
    }
    std::printf("\n| slip | series drawn | spread round the circle | named right | named wrong |\n"
                "|---|---|---|---|---|\n");
    long spread = 0, spreadRight = 0, spreadWrong = 0;
    for (int k = 0; k < 9; ++k) {
        // The percentages are of the spread series found, not of those drawn. With a count of
        // 3000, drawing stops at 100 found or 2000 drawn.
        std::printf("| %s | %ld | %ld | %.1f%% | %.2f%% |\n", SlipName(series::kSlips[k]), r.spreadDrawn[k],
                    r.spread[k], Percent(r.spreadRight[k], r.spread[k]), Percent(r.spreadWrong[k], r.spread[k]));
        spread += r.spread[k];
        spreadRight += r.spreadRight[k];
        spreadWrong += r.spreadWrong[k];
    }
    std::printf("| all | | %ld | %.1f%% | %.2f%% |\n", spread, Percent(spreadRight, spread), Percent(spreadWrong, spread));
    std::printf("\nslipped series: %ld, a wrong slip named: %ld, slips other than the date named right: "
                "%.1f%%, more than 2 degrees off with nothing said: %.2f%%\n",
                slipped, wrong, Percent(nonDateRight, nonDate), Percent(unsaid, slipped));

    // Dials read to 0.5 or 1 degree, and errors outside the list of slips.
    const simulation::DialRates d = simulation::MeasureDial(count * 2, seed + 3);
    // With the default count these are 6000 honest series, 2000 of each slip and 6000 of each
    // outside error.
    std::printf("\ndial series (0.5 or 1 degree, 4 to 12 readings): %ld honest, told a slip: %ld\n\n", d.honest,
                d.honestTold);
    std::printf("| slip | dial series | named right | named wrong |\n|---|---|---|---|\n");
    long dialSlipped = 0, dialRight = 0, dialWrong = 0;
    for (int k = 0; k < 9; ++k) {
        std::printf("| %s | %ld | %.1f%% | %.2f%% |\n", SlipName(series::kSlips[k]), d.slipped[k],
                    Percent(d.right[k], d.slipped[k]), Percent(d.wrong[k], d.slipped[k]));
        // Unlike the totals of the first slip table, dialRight includes the date slips.
        dialSlipped += d.slipped[k];
        dialRight += d.right[k];
        dialWrong += d.wrong[k];
    }
    std::printf("| all | %ld | %.1f%% | %.2f%% |\n", dialSlipped, Percent(dialRight, dialSlipped),
                Percent(dialWrong, dialSlipped));
    // In the order of simulation::kOtherErrors, whose positions index spoiled and spoiledTold.
    const char* errors[] = {"day and month swapped", "latitude a digit off", "zone's meridian for the longitude",
                            "compass deflected 6 to 25 degrees"};
    std::printf("\n| error outside the slips | series | told a slip |\n|---|---|---|\n");
    // No slip is right for these series, so each one told is a false claim. For the deflected
    // compass, a site diagnosis that names a cause counts too.
    for (int e = 0; e < 4; ++e) {
        std::printf("| %s | %ld | %ld |\n", errors[e], d.spoiled[e], d.spoiledTold[e]);
    }
    // Counted over the honest, slipped and spoiled dial series together, not over the series of
    // the first tables.
    std::printf("\nsuggestions beside a remark that they cannot be told: %ld\n", d.contradicted);
}
