#pragma once
// The command line of umbrant-series: its options, and the run they ask
// for. The Python module builds the same command line from its keywords,
// so both read every option alike and say the same of a bad one.

#include "app/SeriesRun.h"

#include <QCommandLineParser>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace series {

// Adds every option of umbrant-series (not --help and --version) and the
// FILE arguments.
void AddSeriesOptions(QCommandLineParser& parser);

// The description of an option that takes a value (--hours-to-gmt H, say);
// none for a switch such as --no-reject or a name that is no option.
std::optional<std::string> ValueOptionDescription(std::string_view name);

// The run of a parsed command line. fileName gives the bytes of a file name
// as typed. Throws UsageError with the command's text: a number that is no
// number, a bad --max-record-bytes, or what fileName throws.
RunOptions SeriesOptionsOf(const QCommandLineParser& parser,
                           const std::function<std::string(const QString&)>& fileName);

}  // namespace series
