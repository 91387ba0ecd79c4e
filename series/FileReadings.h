#pragma once
// The readings of a file as the window's log takes them in: each reduced
// reading's converted values with what the file's reduction gave (to check
// the log's own against), its comment and compass bearing, and the
// messages umbrant-series would give for the file.

#include "series/RowReduction.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace series {

struct FileReading {
    std::int64_t line = 0;
    bool startsSeries = false;  // the first of a series, as the file's run splits them
    RowResult result;  // the file's reduction: its values, answers and compass bearing
    std::string comment;  // of a "comment" column, as umbrant-series writes the log's rows
};

struct FileReadings {
    std::string name;  // as messages give it
    bool readable = false;  // false: nothing joins the log, messages say why
    std::vector<FileReading> readings;
    std::vector<std::string> messages;  // each a line, as on standard error
};

// Reads a file of readings: path, where the reader tells how far it is
// (thousandths of the file), and whether to give up (the window closed).
using FileReader = std::function<FileReadings(const std::string& path, std::atomic<int>& permille,
                                              const std::atomic<bool>& cancelled)>;

}  // namespace series
