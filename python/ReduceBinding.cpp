// umbrant.reduce's C++ half: the command line of the keywords parsed, the
// input (files, text or a frame's columns) run through ReduceRows, and the
// answers gathered into arrays the Python layer makes a DataFrame of.

#include "python/Bindings.h"
#include "python/CommandLine.h"
#include "python/Errors.h"
#include "python/FrameText.h"
#include "python/MemoryStreams.h"

#include "app/ReducedRows.h"
#include "convert/AnswerText.h"
#include "convert/FormatSettings.h"
#include "series/CsvWriter.h"

#include <QLocale>

#include <atomic>
#include <chrono>
#include <future>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <thread>
#include <unordered_map>

namespace py = pybind11;

namespace umbrant_python {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kNoMoment = std::numeric_limits<std::int64_t>::min();  // NaT
constexpr std::int64_t kRowsBetweenSignalChecks = 1 << 14;

// Every record's fields and answers, column by column.
class AnswerColumns : public series::ReducedRowSink {
public:
    // Rows of a frame (frame given), or of files, whose fields are kept.
    AnswerColumns(const FrameColumns* frame, const FrameRecords* records)
        : records_(records), frameRows_(frame != nullptr ? frame->Rows() : 0) {}

    void Start(const std::vector<std::string>& header, const series::RunPlan& plan) override {
        header_ = header;
        compass_ = plan.columns.declinations;
        sources_ = plan.columns.fieldSources;
        outputHeader_ = plan.columns.Header(header);
        fields_.resize(records_ == nullptr ? header.size() : 0);
        Resize(frameRows_);
    }

    bool Row(const series::CsvRecord& record, const series::RowResult& result) override {
        std::size_t row = 0;
        if (records_ != nullptr) {
            row = records_->Row();
        } else {
            row = notes.size();
            Resize(row + 1);
            for (std::size_t f = 0; f < fields_.size(); ++f) {
                fields_[f].push_back(f < record.size() ? record[f] : std::string());
            }
        }
        notes[row] = NoteIndex(result.note);
        if (result.status == series::RowResult::Status::Reduced) {
            azimuths[row] = result.solution.azimuth;
            altitudes[row] = result.altitude;
            ys[row] = YOf(result.solution.yAngle);
            moments[row] = NanosecondsOf(SecondsOf(result.solution.julianDate));
            if (compass_ && result.compass) {
                declinations[row] = result.declination;
            }
            if (compass_ && result.modelDeclination) {
                modelDeclinations[row] = *result.modelDeclination;
            }
        }
        return Continue();
    }

    py::dict ToPython(int status, const std::string& messages) {
        if (notes.size() < frameRows_) {
            Resize(frameRows_);  // every row of a frame has its answers, reduced or not
        }
        py::dict out;
        out["status"] = status;
        out["messages"] = py::bytes(messages);
        out["compass"] = compass_;
        out["sources"] = sources_;
        py::list outputHeader;
        for (const std::string& name : outputHeader_) {
            outputHeader.append(Text(name));
        }
        out["output_header"] = outputHeader;
        py::list fields;
        for (const auto& column : fields_) {
            py::list texts(column.size());
            for (std::size_t i = 0; i < column.size(); ++i) {
                texts[i] = Text(column[i]);
            }
            fields.append(texts);
        }
        out["fields"] = fields;
        out["azimuth"] = Array(azimuths);
        out["altitude"] = Array(altitudes);
        out["y"] = Array(ys);
        out["utc"] = Array(moments);
        // Without a compass column the run has no declinations to give.
        out["declination"] = compass_ ? py::object(Array(declinations)) : py::none();
        out["model_declination"] = compass_ ? py::object(Array(modelDeclinations)) : py::none();
        out["note"] = NoteColumn();
        return out;
    }

private:
    // Text that is no UTF-8 (a Latin-1 file) keeps its bytes as escapes.
    static py::str Text(const std::string& bytes) {
        PyObject* text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
        if (text == nullptr) {
            throw py::error_already_set();
        }
        return py::reinterpret_steal<py::str>(text);
    }

    // The values as an array that owns them: no copy of a million answers.
    template <typename T>
    static py::array_t<T> Array(std::vector<T>& values) {
        auto* owned = new std::vector<T>(std::move(values));
        const py::capsule release(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
        return py::array_t<T>(static_cast<py::ssize_t>(owned->size()), owned->data(), release);
    }

    // Rows share a few notes (none, a high Sun, a missing time): each row
    // keeps the index of its note in the table of distinct ones.
    std::uint32_t NoteIndex(const std::string& note) {
        if (note.empty()) {
            return 0;
        }
        if (note == noteTable_[lastNote_]) {
            return lastNote_;
        }
        const auto [at, added] = noteIndex_.try_emplace(note, static_cast<std::uint32_t>(noteTable_.size()));
        if (added) {
            noteTable_.push_back(note);
        }
        lastNote_ = at->second;
        return lastNote_;
    }

    // The notes as an array of str objects, one object per distinct note.
    py::array NoteColumn() const {
        std::vector<py::str> texts;
        texts.reserve(noteTable_.size());
        for (const std::string& note : noteTable_) {
            texts.push_back(Text(note));
        }
        py::array column(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(notes.size())}, std::vector<py::ssize_t>{});
        auto** cells = static_cast<PyObject**>(column.mutable_data());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            PyObject* text = texts[notes[i]].ptr();
            Py_INCREF(text);
            Py_XSETREF(cells[i], text);
        }
        return column;
    }

    bool Continue() {
        if (stop_ != nullptr) {
            interrupted_ = stop_->load(std::memory_order_relaxed);
            return !interrupted_;
        }
        if (++sinceCheck_ < kRowsBetweenSignalChecks) {
            return true;
        }
        sinceCheck_ = 0;
        interrupted_ = SignalArrived();
        return !interrupted_;
    }

    void Resize(std::size_t rows) {
        azimuths.resize(rows, kNaN);
        altitudes.resize(rows, kNaN);
        ys.resize(rows, kNaN);
        moments.resize(rows, kNoMoment);
        if (compass_) {
            declinations.resize(rows, kNaN);
            modelDeclinations.resize(rows, kNaN);
        }
        notes.resize(rows, 0);
    }

    // The window's answer, one decimal, as the number its text shows.
    static double YOf(double yAngle) { return convert::AnswerNumber(yAngle); }

    // Nanoseconds since 1970 as pandas keeps moments; NaT past what it holds.
    static std::int64_t NanosecondsOf(std::int64_t seconds) {
        constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
        return seconds == kNoMoment || seconds > kLatest || seconds < -kLatest ? kNoMoment : seconds * 1'000'000'000;
    }

    // The moment umbrant-series writes, as seconds since 1970.
    static std::int64_t SecondsOf(double julianDate) {
        return series::UtcSeconds(julianDate).value_or(kNoMoment);
    }

public:
    std::vector<double> azimuths, altitudes, ys, declinations, modelDeclinations;
    std::vector<std::int64_t> moments;  // nanoseconds since 1970, UTC
    std::vector<std::uint32_t> notes;  // into noteTable_
    bool interrupted() const { return interrupted_; }
    // For a run on another thread: it stops when stop is set, and asks Python nothing.
    void StopWith(const std::atomic<bool>* stop) { stop_ = stop; }

private:
    const FrameRecords* records_;
    std::size_t frameRows_;
    std::vector<std::string> header_, outputHeader_;
    std::vector<int> sources_;
    std::vector<std::vector<std::string>> fields_;
    bool compass_ = false;
    std::vector<std::string> noteTable_{std::string()};
    std::unordered_map<std::string, std::uint32_t> noteIndex_;
    std::uint32_t lastNote_ = 0;
    std::int64_t sinceCheck_ = 0;
    bool interrupted_ = false;
    const std::atomic<bool>* stop_ = nullptr;
};

// Runs ReduceRows without the GIL; the messages as umbrant-series writes them.
py::dict Run(const series::RunOptions& options, std::FILE* in, AnswerColumns& answers,
             series::RecordSource* records = nullptr) {
    MemoryStream out, err;
    int status = 0;
    {
        py::gil_scoped_release released;
        series::RunStreams streams;
        streams.in = in;
        streams.out = out.Stream();
        streams.err = err.Stream();
        status = series::ReduceRows(options, streams, answers, records);
    }
    if (answers.interrupted()) {
        throw Interrupted{};
    }
    return answers.ToPython(status, err.Text());
}

// Runs ReduceRows on a thread of its own while this one, holding the GIL,
// calls during() (the copy of the frame the answers are added to); then
// waits for the run, the GIL released, looking for Ctrl+C every 20 ms.
// Ctrl+C or an exception of during() stops the run at its next record.
py::dict RunAlongside(const series::RunOptions& options, std::FILE* in, AnswerColumns& answers,
                      series::RecordSource* records, const py::object& during) {
    MemoryStream out, err;
    std::atomic<bool> stop{false};
    answers.StopWith(&stop);
    int status = 0;
    std::exception_ptr failed;
    std::promise<void> finished;
    const std::future<void> done = finished.get_future();
    std::thread run([&] {
        try {
            series::RunStreams streams;
            streams.in = in;
            streams.out = out.Stream();
            streams.err = err.Stream();
            status = series::ReduceRows(options, streams, answers, records);
        } catch (...) {
            failed = std::current_exception();
        }
        finished.set_value();
    });
    const auto stopAndJoin = [&] {
        stop = true;
        py::gil_scoped_release released;
        run.join();
    };
    try {
        during();
    } catch (...) {
        stopAndJoin();
        throw;
    }
    bool interrupted = false;
    while (true) {
        {
            py::gil_scoped_release released;
            if (done.wait_for(std::chrono::milliseconds(20)) == std::future_status::ready) {
                break;
            }
        }
        if (PyErr_CheckSignals() != 0) {
            interrupted = true;
            break;
        }
    }
    if (interrupted) {
        stopAndJoin();
        throw Interrupted{};  // the KeyboardInterrupt is set
    }
    {
        py::gil_scoped_release released;
        run.join();
    }
    if (failed) {
        std::rethrow_exception(failed);
    }
    return answers.ToPython(status, err.Text());
}

void RefuseOutputs(const series::RunOptions& options) {
    if (options.output || options.summary || options.plot || options.magic || options.sam) {
        throw series::UsageError("reduce() gives its answers as a DataFrame: no output, summary, plot, magic or sam");
    }
}

// Reduces files (their names among the arguments) or text given as standard input.
py::dict ReduceFiles(const std::vector<std::string>& arguments, std::optional<py::bytes> text) {
    series::RunOptions options = ParseArguments(arguments);
    RefuseOutputs(options);
    AnswerColumns answers(nullptr, nullptr);
    if (!text) {
        return Run(options, nullptr, answers);
    }
    const std::string bytes = *text;
    options.inputs = {"-"};
    MemoryInput in(bytes);
    return Run(options, in.Stream(), answers);
}

// The delimiter of a frame's text: the option's, or the customary one
// of the run's locale ("," or ";" where the decimal separator is a comma).
char FrameDelimiter(const series::RunOptions& options, const std::string& separator) {
    if (options.delimiter) {
        if (*options.delimiter == "\\t") {
            return '\t';
        }
        if (options.delimiter->size() == 1) {
            return (*options.delimiter)[0];
        }
    }
    return separator == "," ? ';' : ',';
}

std::string SeparatorOf(const series::RunOptions& options) {
    const QLocale locale = options.localeName ? QLocale(QString::fromStdString(*options.localeName)) : QLocale();
    return convert::FormatSettingsFromLocale(locale).decimalSeparator.toStdString();
}

// A frame's rows fed to the reducer as records, after its header given as
// the input's text.
py::dict ReduceFrame(const std::vector<std::string>& arguments, const std::vector<std::string>& names,
                     const py::list& columns, const py::object& during) {
    series::RunOptions options = ParseArguments(arguments);
    RefuseOutputs(options);
    if (names.empty()) {
        throw series::UsageError("the DataFrame has no columns: give it a header of the readings' quantities");
    }
    const std::string separator = SeparatorOf(options);
    const char delimiter = FrameDelimiter(options, separator);
    const FrameColumns frame(names, columns, separator);
    std::string header;
    for (std::size_t c = 0; c < names.size(); ++c) {
        if (c > 0) {
            header.push_back(delimiter);
        }
        series::AppendCsvField(header, names[c], delimiter);
    }
    header.push_back('\n');
    options.inputs = {"-"};
    options.delimiter = std::string(1, delimiter);
    MemoryInput in(header);
    FrameRecords records(frame, options.maxRecordBytes);
    AnswerColumns answers(&frame, &records);
    if (!during.is_none()) {
        return RunAlongside(options, in.Stream(), answers, &records, during);
    }
    return Run(options, in.Stream(), answers, &records);
}

// A frame's rows as the CSV text the command reads, and its delimiter.
std::pair<py::bytes, std::string> FrameTextOf(const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& names, const py::list& columns) {
    const series::RunOptions options = ParseArguments(arguments);
    const std::string separator = SeparatorOf(options);
    const char delimiter = FrameDelimiter(options, separator);
    const FrameColumns frame(names, columns, separator);
    return {py::bytes(MakeFrameText(frame, delimiter)), std::string(1, delimiter)};
}

}  // namespace

void RegisterReduce(py::module_& module) {
    module.def("_reduce_files", &ReduceFiles, py::arg("arguments"), py::arg("text") = std::nullopt);
    module.def("_reduce_frame", &ReduceFrame, py::arg("arguments"), py::arg("names"), py::arg("columns"),
               py::arg("during") = py::none(),
               "Reduces a frame's columns; during, when given, is called meanwhile on this thread, the "
               "reduction running on another.");
    module.def("_frame_text", &FrameTextOf, py::arg("arguments"), py::arg("names"), py::arg("columns"));
}

}  // namespace umbrant_python
