#pragma once
// Everything a run will do, built and checked once before any record is
// read or any output opened: the inputs with their headers, the outputs as
// files, the delimiter, the locale's forms, where each quantity comes from,
// the output's columns and the checks. A usage or file error can only come
// from here, or from reading and writing afterwards.

#include "series/CsvReader.h"
#include "series/Layout.h"
#include "files/OutputFile.h"
#include "series/RowReduction.h"
#include "plot/SeriesPlot.h"
#include "app/SeriesRun.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace series {

struct RunInput {
    std::string name;  // as messages give it: escaped, "<stdin>" for standard input
    std::FILE* file = nullptr;
    bool owned = false;
    std::unique_ptr<CsvReader> reader;
    std::vector<std::string> header;

    RunInput() = default;
    RunInput(const RunInput&) = delete;
    RunInput& operator=(const RunInput&) = delete;
    ~RunInput();
};

// Where each output field comes from. Normally the record's fields as
// they came, then the answers, under names no field of the input has; a
// file reduced before has the whole set of answer columns already, side by
// side, and they are replaced where they stand. Nothing else the user
// wrote is replaced.
struct OutputColumns {
    // The answers: azimuth, altitude, y, utc, then with a compass column
    // declination and model_declination, and last the note.
    enum Answer { kAzimuth, kAltitude, kY, kUtc, kDeclination, kModelDeclination, kNote };
    std::vector<int> fieldSources;   // an input field (>= 0) or answer k (-1 - k)
    // The input field answer k takes the place of in a file reduced before,
    // or -1: a row that is no reading keeps that field as it came.
    std::array<int, kNote + 1> replacedField{-1, -1, -1, -1, -1, -1, -1};
    bool appended = true;            // the input's fields in order, then every answer
    bool declinations = false;       // the compass answers are among them
    std::string prefix;              // before each answer's name: "" or "umbrant_", ...

    static OutputColumns Of(const std::vector<std::string>& header, bool withCompass);
    std::vector<std::string> Header(const std::vector<std::string>& input) const;
    // The answers in order, note last.
    std::vector<int> Answers() const;
    // A file reduced before may have its note first: no field comes before it.
    bool NoteFirst() const { return !fieldSources.empty() && fieldSources.front() == -1 - kNote; }
};

struct RunPlan {
    std::vector<std::unique_ptr<RunInput>> inputs;
    std::optional<OutputTarget> output, summary, plot;  // none: standard output, or not asked for
    std::optional<PlotFormat> plotFormat;
    char delimiter = ',';  // of the first input, and of every output
    ReductionSettings settings;
    Layout layout;
    OutputColumns columns;
    RejectionRule rejection;
    bool checks = false;  // a summary or a picture is asked for
};

// --shadow-dial's value: true for clockwise, false for counterclockwise or
// none. Throws UsageError for another.
bool ClockwiseDial(const std::optional<std::string>& value);

// The plan of a run. Throws UsageError (an option, a header, two names of
// one file) or FileError (an input that cannot be opened or read, an output
// that cannot be written), having written nothing.
RunPlan MakeRunPlan(const RunOptions& options, const RunStreams& streams);

}  // namespace series
