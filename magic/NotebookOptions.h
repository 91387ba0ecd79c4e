#pragma once
// The options of a run on field notebooks and lab site sheets, each as the
// command line takes it (none: the default). umbrant-series fills them from
// its arguments; the window fills them from its controls; both are read
// by the same code, with the same messages for a value that does not fit.

#include "check/SeriesStatistics.h"

#include <optional>
#include <string>

namespace magic {

struct NotebookOptions {
    // The clock's offset for every row: at most one of these; none, each
    // notebook's own column (a sheet's GMT_offset).
    std::optional<std::string> hoursToGmt;  // --hours-to-gmt: whole hours added to the clock to give GMT
    std::optional<std::string> utcOffset;   // --utc-offset: +13:00, -5:30, -7
    std::optional<std::string> timeZone;    // --time-zone: Europe/Berlin
    std::optional<std::string> declination;            // --declination: model, DEGREES, none or site
    std::optional<std::string> orientationConvention;  // --orientation-convention: 1 to 6 or 8
    std::optional<std::string> sampleNaming;           // --sample-naming: 1, 2, 3, 4-Z, 5, 7-Z
    std::optional<std::string> location;               // --location: instead of the notebook's
    std::optional<std::string> shadowDial;             // --shadow-dial: clockwise or counterclockwise
    // How each site's declinations are checked: --no-reject, --reject-k, --tolerance.
    series::RejectionRule rejection;
    std::optional<double> tolerance;
};

}  // namespace magic
