#pragma once
// A field notebook of six cores at one outcrop (Bodega Head's place and
// day, the clock 7 hours behind GMT, five minutes apart), each magnetic
// azimuth the sun's less a declination of 14 degrees and a compass's
// reading noise, but rg2e's turned 6 degrees more by a hammer laid beside
// the compass.

#include "../series/SeriesTestSupport.h"
#include "check/CircularStats.h"
#include "convert/Reading.h"

#include <cstdio>
#include <string>

namespace notebook_examples {

inline std::string DisturbedCompassNotebook() {
    std::string notebook = "tab\tRidge\nsample_name\tdate\tlat\tlong\tmag_azimuth\tshadow_angle\thhmm\n";
    for (int i = 0; i < 6; ++i) {
        convert::ReadingValues v = testing_support::Place(237.8, 37.45, 2001, 6, 21, 7);
        v.clock = {10, 5 * i, 0};
        const double shadow = 30.0 * i + 1.0;
        v.shadowAngle = series::NormalizeDegrees(shadow + 270.0);  // the notebook's dial is 270 from the window's
        const double sun = series::NormalizeDegrees(convert::SolveReading(v).yAngle);
        const double noise[] = {0.2, -0.3, 0.1, 0.0, -0.2, 0.3};
        const double hammer = i == 4 ? 6.0 : 0.0;
        const double magnetic = series::NormalizeDegrees(sun - 14.0 - hammer + noise[i]);
        char line[160];
        std::snprintf(line, sizeof line, "rg2%c\t6/21/01\t37.45\t237.8\t%.1f\t%.1f\t10:%02d\n", 'a' + i, magnetic,
                      shadow, 5 * i);
        notebook += line;
    }
    return notebook;
}

}  // namespace notebook_examples
