#pragma once
// A run of umbrant-series on field notebooks: each notebook's samples
// oriented, their sites checked, and the MagIC tables samples.txt,
// sites.txt and locations.txt written to the --magic folder.

#include "app/SeriesRun.h"

namespace series {

// As RunSeries: 0 every sample oriented, 1 some rows bad, 2 usage or file
// error (every output left as it was).
int RunNotebooks(const RunOptions& options, const RunStreams& streams);

}  // namespace series
