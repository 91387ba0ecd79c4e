#pragma once
// A file of readings read for the window's log as umbrant-series reads it:
// the same plan (the locale's rules, the options' defaults), the same
// reduction and series, and its messages as umbrant-series would give them.

#include "app/SeriesRun.h"
#include "series/FileReadings.h"

namespace series {

FileReadings ReadReadingsForLog(const std::string& path, std::atomic<int>& permille,
                                const std::atomic<bool>& cancelled);
// With options of umbrant-series given for the file (its inputs aside):
// --longitude, --latitude, --date, the clock's and --shadow-dial.
FileReadings ReadReadingsForLogWith(const std::string& path, std::atomic<int>& permille,
                                const std::atomic<bool>& cancelled, const RunOptions& given);

}  // namespace series
