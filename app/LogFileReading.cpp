/*
 * Reads one file into a list of reduced readings for a log, with progress, cancellation and
 * messages kept as lines. ReadReadingsForLogWith builds a run plan from the caller's options, and
 * ReduceFile then takes each record through the reducer and the series splitter into the output.
 * Errors of usage and of files become message lines, and readings count only when the whole file
 * was read. Progress and cancellation go through two atomics the caller owns, which must outlive
 * the call.
 */
#include "app/LogFileReading.h"

#include "app/ReadingMessages.h"
#include "app/RunPlan.h"
#include "check/SeriesCheck.h"
#include "series/HeaderNames.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace series {
namespace {

// A stream whose text is kept in memory (the messages of the run).
class MemoryStream {
public:
    MemoryStream() : file_(open_memstream(&data_, &size_)) {}
    ~MemoryStream() {
        if (file_ != nullptr) {
            // fclose comes before free: closing the stream can still write to the buffer that
            // data_ points to.
            std::fclose(file_);
        }
        std::free(data_);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* File() const { return file_; }
    // Each line written so far.
    std::vector<std::string> Lines() {
        // open_memstream brings data_ and size_ up to date only on a flush or close, so without
        // this the newest text could be missing.
        std::fflush(file_);
        std::vector<std::string> lines;
        std::string text(data_ != nullptr ? data_ : "", size_);
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            // "a\nb" gives two lines and "a\n" only one: a last line needs no newline, and a final
            // newline adds no empty line.
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

private:
    // These two stay above file_: members are initialized in declaration order, and the stream is
    // opened with their addresses.
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

// The field of a header named "comment" (as the log writes it), or -1.
int CommentField(const std::vector<std::string>& header) {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (MatchKey(header[i]) == "comment") {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ReduceFile(const RunPlan& plan, FileReadings& out, std::FILE* err, std::atomic<int>& permille,
                const std::atomic<bool>& cancelled) {
    RunInput& input = *plan.inputs.front();
    struct stat status {};
    // Zero when the size is unknown, as for a pipe; progress then stays as it was until the end.
    const double size = fstat(fileno(input.file), &status) == 0 && status.st_size > 0
                            ? static_cast<double>(status.st_size) : 0.0;
    const int commentField = CommentField(input.header);
    RowReducer reducer(plan.layout, plan.settings);
    SeriesSplitter splitter(plan.layout);
    BadReadingMessages messages(err, plan.settings.forms);
    messages.StartFile(input.name);
    CsvRecord record;
    RowResult result;
    std::int64_t warned = 0;
    bool pendingStart = false;
    while (input.reader->Next(record)) {
        if (record.tooLong) {
            throw FileError(input.name + ":" + std::to_string(record.line) + ": a record longer than " +
                            std::to_string(input.reader->MaxRecordBytes()) +
                            " bytes (--max-record-bytes): the file is read no further");
        }
        if (cancelled.load(std::memory_order_relaxed)) {
            throw FileError(input.name + ": not read to the end");
        }
        reducer.Reduce(record, result);
        // A series begun by a line that was not reduced begins at the next
        // reading that was.
        pendingStart = splitter.Starts(record, result) || pendingStart;
        if (result.status == RowResult::Status::NotAReading) {
            messages.SayNoReading(record);
        } else if (result.status != RowResult::Status::Reduced) {
            messages.Say(record, result, reducer);
        } else {
            warned += result.note.empty() ? 0 : 1;
            FileReading reading;
            reading.line = record.line;
            reading.startsSeries = pendingStart;
            pendingStart = false;
            // Copied, not moved, because result is used again for the next record.
            reading.result = result;
            if (commentField >= 0 && static_cast<std::size_t>(commentField) < record.size()) {
                reading.comment = record[static_cast<std::size_t>(commentField)];
            }
            out.readings.push_back(std::move(reading));
        }
        // Updated only at line numbers divisible by 256. At byte 500,000 of 2,000,000 the value is
        // 250.
        if (size > 0 && (record.line & 255) == 0) {
            const long at = std::ftell(input.file);
            permille.store(at > 0 ? static_cast<int>(1000.0 * static_cast<double>(at) / size) : 0,
                           std::memory_order_relaxed);
        }
    }
    messages.EndFile();
    if (warned > 0) {
        std::fprintf(err, "%s: %lld reading%s with warnings in the note\n", input.name.c_str(),
                     static_cast<long long>(warned), warned == 1 ? "" : "s");
    }
    // The loop also ends when reading fails, so only this check tells a failure from the end of
    // the file.
    if (input.reader->ReadFailed()) {
        throw FileError(input.name + ": read error after line " + std::to_string(input.reader->LinesRead()));
    }
    permille.store(1000, std::memory_order_relaxed);
}

}  // namespace

FileReadings ReadReadingsForLog(const std::string& path, std::atomic<int>& permille,
                                const std::atomic<bool>& cancelled) {
    return ReadReadingsForLogWith(path, permille, cancelled, RunOptions{});
}

FileReadings ReadReadingsForLogWith(const std::string& path, std::atomic<int>& permille,
                                const std::atomic<bool>& cancelled, const RunOptions& given) {
    FileReadings out;
    MemoryStream err, discarded;
    // A copy, so that the caller's options keep their own inputs.
    RunOptions options = given;
    options.inputs = {path};
    const RunStreams streams{stdin, discarded.File(), err.File(), {}};
    out.name = path;
    try {
        const RunPlan plan = MakeRunPlan(options, streams);
        out.name = plan.inputs.front()->name;
        ReduceFile(plan, out, err.File(), permille, cancelled);
        out.readable = true;
    } catch (const UsageError& error) {
        std::fprintf(err.File(), "%s\n", error.what());
    } catch (const FileError& error) {
        std::fprintf(err.File(), "%s\n", error.what());
    }
    // An error or a cancellation may come after some readings were stored; they are dropped so
    // that part of a file does not pass for the whole.
    if (!out.readable) {
        out.readings.clear();
    }
    out.messages = err.Lines();
    return out;
}

}  // namespace series
