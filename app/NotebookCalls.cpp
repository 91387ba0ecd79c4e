/*
 * Wraps a notebook run so that it can be called as a function: options go in, and status, messages
 * and results come back as values. RunCaptured is the common core, giving RunNotebooks temporary
 * files for its output and error streams and turning the error text into lines. ReduceNotebooks
 * asks for no output and keeps the result, while the two Write functions set one folder each and
 * keep the list of written paths. SamplesTableRows and SeriesCommandLine run nothing: they turn a
 * result or a set of options into text.
 */
#include "app/NotebookCalls.h"

#include "app/NotebookRun.h"
#include "magic/MagicTables.h"
#include "series/NumberText.h"

#include <cstdio>
#include <exception>
#include <span>

namespace series {
namespace {

// A file the run's standard output or error goes to, read back after.
class CapturedStream {
public:
    // tmpfile returns null when no file can be made; RunCaptured checks Stream() for that before
    // the run.
    CapturedStream() : file_(std::tmpfile()) {}
    ~CapturedStream() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* Stream() const { return file_; }

    // Every line written, without its newline; the advice to try --help,
    // which is for the command line, left out.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        if (file_ == nullptr) {
            return lines;
        }
        std::fflush(file_);
        // The run leaves the position at the end of what it wrote, so reading must go back to the
        // start; the flush before it puts buffered text in the file.
        std::rewind(file_);
        std::string text;
        char block[1 << 14];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, file_)) > 0;) {
            text.append(block, n);
        }
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            // With no newline left, end is the text's size, so the last piece is still taken and
            // start then passes the size and ends the loop.
            end = end == std::string::npos ? text.size() : end;
            std::string line = text.substr(start, end - start);
            if (!line.starts_with("Try 'umbrant-series --help'")) {
                lines.push_back(std::move(line));
            }
            start = end + 1;
        }
        return lines;
    }

private:
    std::FILE* file_;
};

// RunNotebooks with its streams captured: standard input empty.
int RunCaptured(const RunOptions& options, NotebookRunRecord& record, std::vector<std::string>& messages) {
    // Refused here because ReadInputs takes an empty list to mean standard input.
    if (options.inputs.empty()) {
        messages.emplace_back("umbrant-series: no field notebook or site sheet to read");
        return 2;
    }
    CapturedStream out, err;
    // A path of "-" reads this stream and meets the end at once, instead of waiting on the
    // caller's own input.
    std::FILE* in = std::fopen("/dev/null", "rb");
    if (out.Stream() == nullptr || err.Stream() == nullptr || in == nullptr) {
        if (in != nullptr) {
            std::fclose(in);
        }
        messages.emplace_back("umbrant-series: no temporary file for the run's messages");
        return 2;
    }
    // Stays 2 when the run throws, so an exception is reported as a run that did nothing.
    int status = 2;
    try {
        status = RunNotebooks(options, RunStreams{in, out.Stream(), err.Stream(), {}}, &record);
    } catch (const std::exception& error) {
        std::fprintf(err.Stream(), "umbrant-series: %s\n", error.what());
    }
    std::fclose(in);
    // Read only after the run and the catch, so that an exception's text is among the lines.
    messages = err.Lines();
    return status;
}

// Everything the notebook options do not cover keeps RunOptions' defaults; in particular no output
// is asked for until a caller sets one.
RunOptions OptionsFor(const std::vector<std::string>& paths, const magic::NotebookOptions& options) {
    RunOptions run;
    run.inputs = paths;
    SetNotebookOptions(run, options);
    return run;
}

NotebookWrite Written(const RunOptions& run) {
    NotebookWrite write;
    NotebookRunRecord record;
    write.status = RunCaptured(run, record, write.messages);
    write.written = std::move(record.written);
    return write;
}

// A word as a POSIX shell reads it back: as it is where it can be, else in
// single quotes.
std::string ShellWord(const std::string& word) {
    // An empty word counts as not plain and becomes '', since otherwise the shell would drop it.
    const bool plain = !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                               "0123456789_./:=+,@%-") == std::string::npos;
    if (plain) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        // Nothing can be escaped inside single quotes, so each one closes the quotes, adds \' and
        // opens them again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

ReducedNotebooks ReduceNotebooks(const std::vector<std::string>& paths, const magic::NotebookOptions& options) {
    ReducedNotebooks reduced;
    NotebookRunRecord record;
    record.reuseReads = true;  // an option changed: the files are as they were, mostly
    reduced.status = RunCaptured(OptionsFor(paths, options), record, reduced.messages);
    reduced.result = std::move(record.result);
    return reduced;
}

NotebookWrite WriteMagicTables(const std::vector<std::string>& paths, const magic::NotebookOptions& options,
                               const std::string& folder) {
    RunOptions run = OptionsFor(paths, options);
    run.magic = folder;
    return Written(run);
}

NotebookWrite WriteSamLocalities(const std::vector<std::string>& paths, const magic::NotebookOptions& options,
                                 const std::string& folder) {
    RunOptions run = OptionsFor(paths, options);
    run.sam = folder;
    return Written(run);
}

// An index past the last sample is skipped, and one given twice gives its rows twice. Rows follow
// the order of the indexes, not that of the result.
std::string SamplesTableRows(const magic::NotebookResult& result, const std::vector<std::size_t>& samples) {
    std::vector<magic::TableRecord> records;
    const auto take = [&](std::size_t i) {
        if (i < result.samples.size()) {
            result.samples[i].AppendRecords(records);
        }
    };
    if (samples.empty()) {
        for (std::size_t i = 0; i < result.samples.size(); ++i) {
            take(i);
        }
    } else {
        for (const std::size_t i : samples) {
            take(i);
        }
    }
    const std::string text = magic::TableText("samples", std::span<const std::string_view>(magic::kSampleColumns), records);
    return text.substr(text.find('\n') + 1);  // without the table's "tab \tsamples" line
}

std::string SeriesCommandLine(const magic::NotebookOptions& options, const std::vector<std::string>& paths,
                              const CommandOutputs& outputs) {
    std::string line = "umbrant-series";
    const auto add = [&line](const char* name, const std::optional<std::string>& value) {
        if (value) {
            line += std::string(" ") + name + " " + ShellWord(*value);
        }
    };
    // The value is written with a point as decimal mark, and wrapped in an optional so that add
    // can take it like the text options.
    const auto number = [](double value) {
        std::string text;
        AppendShortest(text, value, ".");
        return std::optional(text);
    };
    add("--magic", outputs.magic);
    add("--sam", outputs.sam);
    add("--summary", outputs.summary);
    add("--plot", outputs.plot);
    add("--hours-to-gmt", options.hoursToGmt);
    add("--utc-offset", options.utcOffset);
    add("--time-zone", options.timeZone);
    // The rejection constant is left out when rejection is off, and when it equals the default, so
    // the command stays short.
    if (!options.rejection.enabled) {
        line += " --no-reject";
    } else if (options.rejection.k != RejectionRule{}.k) {
        add("--reject-k", number(options.rejection.k));
    }
    if (options.tolerance) {
        add("--tolerance", number(*options.tolerance));
    }
    add("--orientation-convention", options.orientationConvention);
    add("--sample-naming", options.sampleNaming);
    add("--declination", options.declination);
    add("--location", options.location);
    add("--shadow-dial", options.shadowDial);
    // A path such as -a.txt would be read as an option, so "--" goes before the files. A lone "-"
    // does not need it, as it names standard input.
    bool optionLike = false;
    for (const std::string& path : paths) {
        optionLike = optionLike || (path.starts_with('-') && path != "-");
    }
    if (optionLike) {
        line += " --";  // the files after it are files, whatever they begin with
    }
    for (const std::string& path : paths) {
        line += " " + ShellWord(path);
    }
    return line;
}

}  // namespace series
