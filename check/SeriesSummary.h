#pragma once
// A checked series told two ways: one record of the summary file, and a few
// lines for a person at a terminal.

#include "series/CsvWriter.h"
#include "check/SeriesCheck.h"

#include <string>
#include <string_view>

namespace series {

inline constexpr std::string_view kSummaryColumns[] = {
    "series", "first_line",     "last_line",  "readings",   "used",     "mean_y",  "sd_y",
    "max_dev", "sem",           "drift_per_hour", "suggestion", "span_hours", "drift_se", "remarks",
};

// A summary of declinations names mean_y and sd_y mean_declination and
// sd_declination (the other figures are the declination's too) and adds
// these two.
inline constexpr std::string_view kDeclinationSummaryColumns[] = {"model_declination", "anomaly"};

// A summary of notebooks' sites ends with the column "files": the notebooks
// that hold the site's samples ("a.txt; b.txt").
void WriteSummaryHeader(CsvWriter& writer, bool declinations = false, bool files = false);

// A direction in degrees with three decimals, in [0, 360) after rounding:
// 359.9996 gives "0.000".
std::string DirectionText(double degrees, std::string_view decimalSeparator);

// Numbers with three decimals and the file's separator; the statistics are
// empty when no reading was used or the readings have no mean, the drift
// and its standard error when it has no slope; the remarks joined by "; ".
// A mean declination is in (-180, 180]; the model's and the anomaly are
// empty where the model has none.
void WriteSummaryRecord(CsvWriter& writer, const SeriesReport& report,
                        std::string_view decimalSeparator, bool files = false);

// "series 1, morning.csv lines 2-13: 12 readings, 11 used", the mean and
// spread, each rejection, a drift that counts and a suggestion with what the
// series would then give; each line ends with a line feed. Of declinations:
// "site mean declination 13.42 (sd 0.31, 11 of 12 lines); the model expects
// 13.61: the compass agrees within 0.2 degree".
std::string HumanSummary(const SeriesReport& report, std::string_view decimalSeparator);

// Where a series stands: "morning.csv lines 2-13", or in the window's table
// "rows 1-12"; and one of its lines, "line 6" or "row 5".
std::string WhereText(const SeriesReport& report);
std::string LineText(const SeriesReport& report, std::int64_t line);

}  // namespace series
