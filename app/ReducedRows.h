#pragma once
// A run of umbrant-series whose rows go to the caller instead of a file:
// the same plan, reader, reducer and messages, each record handed over with
// its result as it is reduced.

#include "app/RunPlan.h"
#include "app/SeriesRun.h"
#include "series/CsvReader.h"
#include "series/RowReduction.h"

#include <string>
#include <vector>

namespace series {

class ReducedRowSink {
public:
    virtual ~ReducedRowSink() = default;
    // Before the first record: the header of the inputs and the run's plan.
    virtual void Start(const std::vector<std::string>& header, const RunPlan& plan) = 0;
    // One record and its result; false stops the run (an interruption).
    virtual bool Row(const CsvRecord& record, const RowResult& result) = 0;
};

// Records that come from elsewhere than a file (the rows of a table in
// memory), read after the header of the run's one input.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    // The next record; false at the end.
    virtual bool Next(CsvRecord& record) = 0;
};

// Reduces every record of the inputs of options into sink; the messages of
// bad readings and of the plan go to streams.err as umbrant-series writes
// them. Gives 0 when every reading was reduced, 1 when some could not be.
// Throws UsageError and FileError as MakeRunPlan does, and FileError for a
// file that cannot be read or a record past --max-record-bytes. The
// options' outputs, summary and picture are not asked for here. With
// records, the one input gives the header and records the rows.
int ReduceRows(const RunOptions& options, const RunStreams& streams, ReducedRowSink& sink,
               RecordSource* records = nullptr);

}  // namespace series
