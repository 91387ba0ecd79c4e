#pragma once
// A run of umbrant-series on field notebooks: each notebook's samples
// oriented, their sites checked, and the MagIC tables samples.txt,
// sites.txt and locations.txt written to the --magic folder.

#include "app/SeriesRun.h"
#include "magic/NotebookOptions.h"
#include "magic/OrientedSamples.h"

#include <string>
#include <vector>

namespace series {

// As RunSeries: 0 every sample oriented, 1 some rows bad, 2 usage or file
// error (every output left as it was).
int RunNotebooks(const RunOptions& options, const RunStreams& streams);

// What a run did, for a caller other than the command line.
struct NotebookRunRecord {
    magic::NotebookResult result;      // every sample oriented, every site checked
    std::vector<std::string> written;  // the files that took their place, each as its path
    // Take a file unchanged since the last such run (same size, modification
    // time and inode) as that run read and parsed it, not read again; and
    // take a site whose check reads the same inputs as that run checked it.
    bool reuseReads = false;
};
// RunNotebooks, telling record (when given) what it oriented and wrote;
// record is left as it was by a run that stops with status 2.
int RunNotebooks(const RunOptions& options, const RunStreams& streams, NotebookRunRecord* record);

// The options of a notebook run, from and into a command line's options.
magic::NotebookOptions NotebookOptionsOf(const RunOptions& options);
void SetNotebookOptions(RunOptions& options, const magic::NotebookOptions& notebook);

}  // namespace series
