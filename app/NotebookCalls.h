#pragma once
// Runs on field notebooks and lab site sheets as calls, for the window
// (app/main.cpp gives it these functions) and the Python binding: the
// samples oriented and their sites checked, the MagIC tables and the .sam
// localities written byte for byte as umbrant-series writes them, the rows
// of chosen samples to copy, and the command line that gives a result.
// Each takes the files by path and the options as the command line takes
// them, and says what it found in the command's own messages. None throws.

#include "magic/NotebookOptions.h"
#include "magic/OrientedSamples.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace series {

// The samples of the files oriented as `umbrant-series --magic` orients them.
struct ReducedNotebooks {
    magic::NotebookResult result;       // empty when status is 2
    std::vector<std::string> messages;  // each line umbrant-series writes on standard error, in order
    int status = 0;                     // as umbrant-series exits: 0, 1 some rows bad, 2 nothing oriented
};
ReducedNotebooks ReduceNotebooks(const std::vector<std::string>& paths, const magic::NotebookOptions& options);

// A folder written as `umbrant-series --magic FOLDER` or `--sam FOLDER`
// writes it: all or nothing, a sample file's measurements kept, names that
// do not fit refused before anything is written, nothing outside it.
struct NotebookWrite {
    std::vector<std::string> written;   // each file that took its place, by path
    std::vector<std::string> messages;  // each line umbrant-series writes on standard error, in order
    int status = 0;                     // as umbrant-series exits: 2 nothing written
};
NotebookWrite WriteMagicTables(const std::vector<std::string>& paths, const magic::NotebookOptions& options,
                               const std::string& folder);
NotebookWrite WriteSamLocalities(const std::vector<std::string>& paths, const magic::NotebookOptions& options,
                                 const std::string& folder);

// The samples.txt rows of the chosen samples (indexes into result.samples;
// none chosen: every sample) as tab-separated text: the line of MagIC's
// column names, then each sample's rows as --magic writes them, each line
// ending in a newline. Samples left out or without a site have no rows.
std::string SamplesTableRows(const magic::NotebookResult& result, const std::vector<std::size_t>& samples);

// The outputs a command line asks for.
struct CommandOutputs {
    std::optional<std::string> magic, sam, summary, plot;
};

// The umbrant-series command that gives the result of these options on
// these files, each word quoted for a POSIX shell where it needs it: the
// outputs, the options that are not the defaults in the order --help lists
// them, then the files.
std::string SeriesCommandLine(const magic::NotebookOptions& options, const std::vector<std::string>& paths,
                              const CommandOutputs& outputs);

}  // namespace series
