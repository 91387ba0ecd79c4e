#pragma once
// Open files with options of their own: grouped by their options, each
// group oriented as one umbrant-series run, and the runs put together into
// the one result the samples view shows. A group that gives nothing as a
// whole is tried file by file, so that one file's problem stays its own.

#include "window/samples/SamplesData.h"

#include <QHash>

namespace samples {

// The files in groups of equal options, each group in the order its first
// file was opened, each group's files in that order.
std::vector<FileGroup> GroupsOf(const QStringList& files, const QHash<QString, SampleOptions>& options);

using ReduceFunction = std::function<SamplesResult(const QStringList& files, const SampleOptions& options)>;

// Every group oriented and the runs put together: rows, sites and the
// summary in the order of the runs (one header), the messages of each. A
// group whose files and options are those of a run among `previous`, its
// files unchanged since, is taken from there rather than oriented again.
SamplesResult ReduceGroups(const ReduceFunction& reduce, const std::vector<FileGroup>& groups,
                           const std::vector<SamplesPart>& previous = {});

// The runs that gave samples (every run when none did), as groups.
std::vector<FileGroup> GroupsShown(const SamplesResult& result);
// The files of the runs that gave nothing.
QStringList FilesLeftOut(const SamplesResult& result);

// The umbrant-series commands that give the result, one per run joined by
// &&, and a shell comment naming the files left out.
QString CommandOf(const std::function<QString(const QStringList&, const SampleOptions&)>& command,
                  const SamplesResult& result);

// The samples.txt rows of the chosen rows (none: all) across the runs: one
// header, then each run's rows.
QString RowsOf(const std::function<QString(const SamplesResult&, const std::vector<std::size_t>&)>& copyRows,
               const SamplesResult& result, const std::vector<const SampleRow*>& chosen);

// The options with the fields in which `now` differs from `was` taken from
// `now`: a change made for one file carried to others without their own
// other options lost.
SampleOptions WithChanges(SampleOptions options, const SampleOptions& was, const SampleOptions& now);

}  // namespace samples
