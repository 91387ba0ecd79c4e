#pragma once
// A whole run of umbrant-series: the files read record by record, each
// reduced and written with its answer, messages in the form compilers use.

#include "files/StandardStreams.h"
#include "series/Layout.h"
#include "check/SeriesStatistics.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace series {

struct RunOptions {
    std::vector<std::string> inputs;        // file names; none, or "-", is standard input
    std::optional<std::string> output;      // a file instead of standard output
    QuantityOptions quantities;
    std::optional<std::string> localeName;  // instead of the environment's locale
    std::optional<std::string> delimiter;   // one character; "\t" for a tab; none: the header decides
    std::optional<std::string> dateFormat;  // Qt's letters, instead of the locale's short date
    double highSunDegrees = 70.0;
    bool showProgress = false;              // a line on standard error for long files
    std::size_t maxRecordBytes = std::size_t{16} << 20;  // a longer record stops the run

    // The checks of each series, run when a summary or a picture is asked for.
    std::optional<std::string> summary;     // CSV, one record per series
    std::optional<std::string> plot;        // .svg or .png
    RejectionRule rejection;
    // --tolerance, when given; else the rule's floor for Ys, and
    // kDeclinationToleranceDegrees for the declinations of a compass column.
    std::optional<double> tolerance;
    bool showSummary = false;               // a few lines per series on standard error

    // Field notebooks in, MagIC tables out: the folder of the tables, and
    // how the notebook's azimuths are read.
    std::optional<std::string> magic;                   // --magic DIR
    std::optional<std::string> sam;                     // --sam DIR: localities of the magnetometer's software
    std::optional<std::string> orientationConvention;   // 1-6 or 8
    std::optional<std::string> sampleNaming;            // 1, 2, 3, 4-Z, 5, 7-Z
    std::optional<std::string> declination;             // model, DEGREES, none or site
    std::optional<std::string> location;                // instead of the notebook's
    // --shadow-dial: clockwise reads each shadow angle r as 360 - r (CSV
    // readings, notebooks and sheets); none or counterclockwise as read.
    std::optional<std::string> shadowDial;
};

// Exit status: 0 when every reading was reduced (warnings allowed), 1 when
// some could not be, 2 for a usage error or a file that cannot be read or
// written. A usage error writes no record.
// With --plot and seriesPictures, each drawn series' own panel also goes
// there, in the picture's format, one picture per series.
int RunSeries(const RunOptions& options, const RunStreams& streams,
              std::vector<std::string>* seriesPictures = nullptr);

}  // namespace series
