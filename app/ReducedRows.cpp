/*
 * Runs the reduction for a caller that wants rows rather than an output file. ReduceRows builds
 * the plan, hands its header to the sink, then takes each record through the reducer to the sink
 * and sorts the result into a message, a warning count or nothing. One record and one result are
 * reused for all rows, so a sink must copy what it wants to keep after Row returns.
 */
#include "app/ReducedRows.h"

#include "app/ReadingMessages.h"

#include <cstdint>
#include <cstdio>

namespace series {

int ReduceRows(const RunOptions& options, const RunStreams& streams, ReducedRowSink& sink,
               RecordSource* records) {
    const RunPlan plan = MakeRunPlan(options, streams);
    sink.Start(plan.inputs.front()->header, plan);
    RowReducer reducer(plan.layout, plan.settings);
    BadReadingMessages messages(streams.err, plan.settings.forms);
    CsvRecord record;
    RowResult result;
    bool someBad = false;
    for (const auto& input : plan.inputs) {
        messages.StartFile(input->name);
        std::int64_t warned = 0;
        // MakeRunPlan has already taken the header off the reader, so the first Next here gives
        // the first data record.
        while (records != nullptr ? records->Next(record) : input->reader->Next(record)) {
            if (record.tooLong) {
                throw FileError(input->name + ":" + std::to_string(record.line) + ": a record longer than " +
                                std::to_string(input->reader->MaxRecordBytes()) +
                                " bytes (--max-record-bytes): the file is read no further");
            }
            reducer.Reduce(record, result);
            // The sink sees bad rows and rows that are no reading too, before their message is
            // written. A false ends the run with the status of the rows so far.
            if (!sink.Row(record, result)) {
                return someBad ? 1 : 0;
            }
            if (result.status == RowResult::Status::NotAReading) {
                messages.SayNoReading(record);
            } else if (result.status != RowResult::Status::Reduced) {
                someBad = true;
                messages.Say(record, result, reducer);
            } else if (!result.note.empty()) {
                // A reduced reading with a note counts as a warning and leaves the status at 0.
                ++warned;
            }
        }
        messages.EndFile();
        if (warned > 0) {
            std::fprintf(streams.err, "%s: %lld reading%s with warnings in the note\n", input->name.c_str(),
                         static_cast<long long>(warned), warned == 1 ? "" : "s");
        }
        // Next gives false at the end and on a read error alike, so the two are told apart only
        // after the loop, once the file's messages are out.
        if (input->reader->ReadFailed()) {
            throw FileError(input->name + ": read error after line " + std::to_string(input->reader->LinesRead()));
        }
    }
    return someBad ? 1 : 0;
}

}  // namespace series
