#include "series/SeriesRun.h"

#include "convert/AnswerText.h"
#include "convert/FormatSettings.h"
#include "series/CsvReader.h"
#include "series/CsvWriter.h"
#include "series/RowReduction.h"
#include "series/SeriesCheck.h"
#include "series/SeriesPlot.h"
#include "series/SeriesSummary.h"

#include <QLocale>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace series {
namespace {

constexpr const char* kProgram = "umbrant-series";
constexpr std::string_view kAnswerColumns[] = {"azimuth", "altitude", "y", "utc", "note"};

// A file failing to open, read or write: exit status 2, like a usage error.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QLocale LocaleNamed(const std::optional<std::string>& name) {
    if (!name) {
        return QLocale();  // the environment's, as the window has it
    }
    const QLocale locale(QString::fromStdString(*name));
    if (locale.language() == QLocale::C && *name != "C" && *name != "POSIX") {
        throw UsageError("--locale: unknown locale \"" + *name + "\"");
    }
    return locale;
}

char DelimiterFor(const std::optional<std::string>& option, const convert::FormatSettings& format) {
    if (!option) {
        // Spreadsheets write ";" where the decimal separator is a comma.
        return format.decimalSeparator == QLatin1String(",") ? ';' : ',';
    }
    if (*option == "\\t" || *option == "\t") {
        return '\t';
    }
    const std::string& d = *option;
    if (d.size() != 1 || static_cast<unsigned char>(d[0]) >= 0x80 || d[0] == '"' || d[0] == '\r' ||
        d[0] == '\n') {
        throw UsageError("--delimiter: one ASCII character other than a quote or a line break, not \"" +
                         d + "\"");
    }
    return d[0];
}

struct Input {
    std::string name;  // as messages give it
    std::FILE* file = nullptr;
    bool owned = false;
    std::unique_ptr<CsvReader> reader;
    std::vector<std::string> header;
    std::int64_t headerLine = 1;

    ~Input() {
        if (owned && file != nullptr) {
            std::fclose(file);
        }
    }
};

bool SameFile(std::FILE* a, const std::string& path) {
    struct stat sa {}, sb {};
    return fstat(fileno(a), &sa) == 0 && stat(path.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino && S_ISREG(sa.st_mode);
}

// Progress on standard error for a file that takes more than a second.
class Progress {
public:
    Progress(std::FILE* err, bool enabled) : err_(err), enabled_(enabled) {}

    void Start(const std::string& name) {
        name_ = name;
        start_ = std::chrono::steady_clock::now();
        next_ = start_ + std::chrono::seconds(1);
    }
    void Update(std::int64_t records) {
        if (!enabled_ || (records & 0x3FFF) != 0) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now < next_) {
            return;
        }
        next_ = now + std::chrono::milliseconds(250);
        std::fprintf(err_, "\r%s: %lld records", name_.c_str(), static_cast<long long>(records));
        std::fflush(err_);
        shown_ = true;
    }
    // Clears the line before a message or at the end of a file.
    void Clear() {
        if (shown_) {
            std::fputs("\r\x1b[K", err_);
            shown_ = false;
        }
    }

private:
    std::FILE* err_;
    bool enabled_;
    std::string name_;
    std::chrono::steady_clock::time_point start_, next_;
    bool shown_ = false;
};

void OpenInputs(const RunOptions& options, const RunStreams& streams, char delimiter,
                std::vector<std::unique_ptr<Input>>& inputs) {
    std::vector<std::string> names = options.inputs;
    if (names.empty()) {
        names.emplace_back("-");
    }
    bool stdinTaken = false;
    for (const std::string& name : names) {
        auto input = std::make_unique<Input>();
        if (name == "-") {
            if (stdinTaken) {
                throw UsageError("standard input (-) is named twice");
            }
            stdinTaken = true;
            input->name = "<stdin>";
            input->file = streams.in;
        } else {
            input->name = name;
            input->file = std::fopen(name.c_str(), "rb");
            if (input->file == nullptr) {
                throw FileError(name + ": " + std::strerror(errno));
            }
            input->owned = true;
        }
        input->reader = std::make_unique<CsvReader>(input->file, delimiter);
        inputs.push_back(std::move(input));
    }
}

// A file named for writing that is one of the inputs would be truncated
// before it is read.
void RefuseToOverwriteAnInput(const std::vector<std::unique_ptr<Input>>& inputs,
                              const std::string& path, const char* option) {
    for (const auto& input : inputs) {
        if (SameFile(input->file, path)) {
            throw UsageError(std::string(option) + " " + path + " is the input " + input->name +
                             ": it would be overwritten while it is read");
        }
    }
}

// The folder a file name puts its file in.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The options of the checks, and files named for two outputs.
void CheckRunOptions(const RunOptions& options) {
    const RejectionRule& rule = options.rejection;
    if (!(rule.k >= 0.0 && std::isfinite(rule.k))) {
        throw UsageError("--reject-k: a number of at least 0, not " + std::to_string(rule.k));
    }
    if (!(rule.toleranceDegrees >= 0.0 && std::isfinite(rule.toleranceDegrees))) {
        throw UsageError("--tolerance: degrees, at least 0, not " + std::to_string(rule.toleranceDegrees));
    }
    if (options.plot && !PlotFormatFor(*options.plot)) {
        throw UsageError("--plot " + *options.plot + ": the name must end in .svg or .png");
    }
    const std::optional<std::string>* outputs[] = {&options.output, &options.summary, &options.plot};
    const char* names[] = {"--output", "--summary", "--plot"};
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            if (*outputs[i] && *outputs[j] && **outputs[i] == **outputs[j]) {
                throw UsageError(std::string(names[i]) + " and " + names[j] + " name the same file " +
                                 **outputs[i]);
            }
        }
    }
}

void ReadHeaders(std::vector<std::unique_ptr<Input>>& inputs) {
    CsvRecord header;
    for (auto& input : inputs) {
        if (!input->reader->Next(header)) {
            if (input->reader->ReadFailed()) {
                throw FileError(input->name + ": cannot be read");
            }
            throw FileError(input->name + ": empty: no header row");
        }
        if (header.unterminatedQuote) {
            throw FileError(input->name + ":" + std::to_string(header.line) +
                            ": a quoted field of the header is not closed");
        }
        input->header = header.ToVector();
        input->headerLine = header.line;
        if (input->header != inputs.front()->header) {
            throw UsageError(input->name + ":" + std::to_string(header.line) +
                             ": the header differs from that of " + inputs.front()->name);
        }
    }
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// Appends text as UTF-8; answers are ASCII but for the decimal separator.
void AppendUtf8(std::string& out, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            out += text.toStdString();
            return;
        }
    }
    for (const QChar c : text) {
        out.push_back(static_cast<char>(c.unicode()));
    }
}

// The output row of a record without its note: the record's fields as
// they came, then azimuth, altitude, y and utc (empty when not reduced).
class RowComposer {
public:
    RowComposer(const Layout& layout, const ReductionSettings& settings, char delimiter)
        : fieldCount_(layout.fieldCount),
          settings_(settings),
          separator_(Utf8(settings.format.decimalSeparator)),
          delimiter_(delimiter),
          // Numbers and the moment are plain unless the delimiter is among
          // their characters (say "," with a comma separator).
          plainAnswers_((delimiter == ',' || delimiter == ';' || delimiter == '\t' ||
                         delimiter == '|' || delimiter == ' ') &&
                        separator_.find(delimiter) == std::string::npos) {}

    void Append(std::string& out, const CsvRecord& record, const RowResult& result) {
        if (record.plain && record.size() == fieldCount_) {
            out += record.plainText;
        } else {
            for (std::size_t i = 0; i < fieldCount_; ++i) {
                if (i > 0) {
                    out.push_back(delimiter_);
                }
                AppendCsvField(out, i < record.size() ? std::string_view(record[i]) : std::string_view(),
                               delimiter_);
            }
        }
        if (result.status != RowResult::Status::Reduced) {
            out.append(4, delimiter_);
            return;
        }
        AnswerField(out, [&](std::string& o) { AppendFixed3(o, result.solution.azimuth, separator_); });
        AnswerField(out, [&](std::string& o) { AppendFixed3(o, result.altitude, separator_); });
        AnswerField(out, [&](std::string& o) {
            AppendUtf8(o, convert::AnswerText(result.solution.yAngle, settings_.format));
        });
        AnswerField(out, [&](std::string& o) { AppendUtc(o, result.solution.julianDate); });
    }

private:
    template <typename Compose>
    void AnswerField(std::string& out, Compose compose) {
        out.push_back(delimiter_);
        if (plainAnswers_) {
            compose(out);
        } else {
            number_.clear();
            compose(number_);
            AppendCsvField(out, number_, delimiter_);
        }
    }

    std::size_t fieldCount_;
    const ReductionSettings& settings_;
    std::string separator_;
    char delimiter_;
    bool plainAnswers_;
    std::string number_;
};

// Where the offset of the readings came from, to name it in a suggestion.
OffsetSource OffsetSourceOf(const Layout& layout, const QuantityOptions& options) {
    if (layout.Has(Column::Timestamp)) {
        return OffsetSource::Timestamp;
    }
    if (layout.Has(Column::UtcOffset) || (layout.hoursToGmt && options.utcOffset)) {
        return OffsetSource::UtcOffset;
    }
    return OffsetSource::HoursToGmt;
}

// The checks of a run: series held until they end, then written with their
// rejections, summarized and kept for the picture.
class SeriesChecks {
public:
    SeriesChecks(const RunOptions& options, const Layout& layout, const ReductionSettings& settings,
                 std::FILE* summary, char delimiter, Progress& progress, std::FILE* err)
        : options_(options),
          layout_(layout),
          settings_(settings),
          separator_(Utf8(settings.format.decimalSeparator)),
          offset_(OffsetSourceOf(layout, options.quantities)),
          splitter_(layout),
          progress_(progress),
          err_(err) {
        if (summary != nullptr) {
            summary_ = std::make_unique<CsvWriter>(summary, delimiter);
            WriteSummaryHeader(*summary_);
        }
    }

    void StartFile() { splitter_.Reset(); }

    // Holds the record's row; a record of another series first ends the
    // one in progress.
    void Add(const Input& input, const CsvRecord& record, const RowResult& result,
             std::string_view heldRow, CsvWriter& writer) {
        if (splitter_.Starts(record, result)) {
            EndSeries(writer);
        }
        if (collector_.Empty()) {
            const bool named = layout_.Has(Column::Series) &&
                               static_cast<std::size_t>(layout_.Index(Column::Series)) < record.size();
            collector_.Begin(input.name, named ? record[static_cast<std::size_t>(layout_.Index(Column::Series))]
                                               : std::to_string(number_ + 1));
            ++number_;
        }
        collector_.Add(record.line, result, heldRow);
    }

    // Writes the series in progress, if any: its rows, a message for each
    // rejection, its summary.
    void EndSeries(CsvWriter& writer) {
        if (collector_.Empty()) {
            return;
        }
        progress_.Clear();
        const SeriesReport report =
            collector_.Finish(options_.rejection, offset_, settings_.format,
                              [&](std::string_view row, const std::string& note) {
                                  writer.Raw(row);
                                  writer.Field(note);
                                  writer.EndRecord();
                              });
        if (options_.showSummary) {
            writer.Flush();  // the rows before what is said of them, on a terminal
        }
        for (std::size_t i = 0; i < report.points.size(); ++i) {
            if (report.points[i].rejected) {
                std::fprintf(err_, "%s:%lld: %s\n", report.file.c_str(),
                             static_cast<long long>(report.pointLines[i]),
                             RejectionNote(report.points[i].distance, separator_).c_str());
            }
        }
        if (options_.showSummary) {
            std::fputs(HumanSummary(report, separator_).c_str(), err_);
        }
        if (summary_) {
            WriteSummaryRecord(*summary_, report, separator_);
        }
        if (options_.plot) {
            plot_.push_back(PlotSeriesOf(report));
        }
    }

    // Flushes the summary and draws the picture; throws FileError.
    void Finish() {
        if (summary_ && !summary_->Flush()) {
            throw FileError(*options_.summary + ": cannot be written");
        }
        if (options_.plot) {
            std::string error;
            if (!WritePlot(*options_.plot, *PlotFormatFor(*options_.plot), plot_, error)) {
                throw FileError(error);
            }
            if (plot_.size() > kMaxPlotPanels) {
                std::fprintf(err_, "%s: %s: the first %zu of %zu series are drawn\n", kProgram,
                             options_.plot->c_str(), kMaxPlotPanels, plot_.size());
            }
        }
    }

private:
    const RunOptions& options_;
    const Layout& layout_;
    const ReductionSettings& settings_;
    std::string separator_;
    OffsetSource offset_;
    SeriesSplitter splitter_;
    SeriesCollector collector_;
    std::int64_t number_ = 0;
    std::unique_ptr<CsvWriter> summary_;
    std::vector<PlotSeries> plot_;
    Progress& progress_;
    std::FILE* err_;
};

// Reads and writes every record of every input; gives the exit status.
int ReduceAll(std::vector<std::unique_ptr<Input>>& inputs, const Layout& layout,
              const ReductionSettings& settings, CsvWriter& writer, Progress& progress,
              SeriesChecks* checks, std::FILE* err) {
    RowReducer reducer(layout, settings);
    RowComposer composer(layout, settings, writer.delimiter());
    CsvRecord record;
    RowResult result;
    std::string held;
    bool someBad = false;
    for (auto& input : inputs) {
        progress.Start(input->name);
        if (checks != nullptr) {
            checks->StartFile();
        }
        std::int64_t count = 0, warned = 0;
        while (input->reader->Next(record)) {
            reducer.Reduce(record, result);
            if (checks != nullptr) {
                held.clear();
                composer.Append(held, record, result);
                checks->Add(*input, record, result, held, writer);
            } else {
                composer.Append(writer.BeginPlainField(), record, result);
                writer.Field(result.note);
                writer.EndRecord();
            }
            if (result.status != RowResult::Status::Reduced) {
                someBad = true;
                progress.Clear();
                std::fprintf(err, "%s:%lld: %s\n", input->name.c_str(),
                             static_cast<long long>(record.line), result.note.c_str());
            } else if (!result.note.empty()) {
                ++warned;
            }
            progress.Update(++count);
        }
        if (checks != nullptr) {
            checks->EndSeries(writer);  // a series ends with its file
        }
        progress.Clear();
        // Warnings stay in the note column; a night of logged readings would
        // bury the errors under them here.
        if (warned > 0) {
            std::fprintf(err, "%s: %lld reading%s with warnings in the note\n", input->name.c_str(),
                         static_cast<long long>(warned), warned == 1 ? "" : "s");
        }
        if (input->reader->ReadFailed()) {
            throw FileError(input->name + ": read error after line " +
                            std::to_string(input->reader->LinesRead()));
        }
    }
    if (checks != nullptr) {
        checks->Finish();
    }
    return someBad ? 1 : 0;
}

}  // namespace

int RunSeries(const RunOptions& options, const RunStreams& streams) {
    std::vector<std::unique_ptr<Input>> inputs;
    std::FILE* outFile = nullptr;
    try {
        ReductionSettings settings;
        settings.format = convert::FormatSettingsFromLocale(LocaleNamed(options.localeName));
        settings.highSunDegrees = options.highSunDegrees;
        const char delimiter = DelimiterFor(options.delimiter, settings.format);

        OpenInputs(options, streams, delimiter, inputs);
        ReadHeaders(inputs);
        const Layout layout =
            MakeLayout(inputs.front()->header, options.quantities, settings.format);

        CheckRunOptions(options);
        outFile = streams.out;
        if (options.output) {
            RefuseToOverwriteAnInput(inputs, *options.output, "--output");
            outFile = std::fopen(options.output->c_str(), "wb");
            if (outFile == nullptr) {
                throw FileError(*options.output + ": " + std::strerror(errno));
            }
        }
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> summaryFile(nullptr, &std::fclose);
        if (options.summary) {
            RefuseToOverwriteAnInput(inputs, *options.summary, "--summary");
            summaryFile.reset(std::fopen(options.summary->c_str(), "wb"));
            if (!summaryFile) {
                throw FileError(*options.summary + ": " + std::strerror(errno));
            }
        }
        if (options.plot) {
            RefuseToOverwriteAnInput(inputs, *options.plot, "--plot");
            // The picture is written last; a folder it cannot go to is known now.
            const std::string folder = FolderOf(*options.plot);
            if (access(folder.c_str(), W_OK | X_OK) != 0) {
                throw FileError(*options.plot + ": " + std::strerror(errno));
            }
        }
        int status = 0;
        {
            CsvWriter writer(outFile, delimiter);
            for (const std::string& name : inputs.front()->header) {
                writer.Field(name);
            }
            for (const std::string_view name : kAnswerColumns) {
                writer.Field(name);
            }
            writer.EndRecord();
            Progress progress(streams.err, options.showProgress);
            std::optional<SeriesChecks> checks;
            if (options.summary || options.plot) {
                checks.emplace(options, layout, settings, summaryFile.get(), delimiter, progress,
                               streams.err);
            }
            status = ReduceAll(inputs, layout, settings, writer, progress,
                               checks ? &*checks : nullptr, streams.err);
            if (!writer.Flush()) {
                throw FileError((options.output ? *options.output : std::string("standard output")) +
                                ": cannot be written");
            }
        }
        if (summaryFile && std::fclose(summaryFile.release()) != 0) {
            throw FileError(*options.summary + ": cannot be written");
        }
        if (options.output && std::fclose(std::exchange(outFile, nullptr)) != 0) {
            throw FileError(*options.output + ": cannot be written");
        }
        return status;
    } catch (const UsageError& error) {
        std::fprintf(streams.err, "%s: %s\n", kProgram, error.what());
        std::fprintf(streams.err, "Try '%s --help' for more information.\n", kProgram);
    } catch (const FileError& error) {
        std::fprintf(streams.err, "%s: %s\n", kProgram, error.what());
    }
    if (options.output && outFile != nullptr && outFile != streams.out) {
        std::fclose(outFile);
    }
    return 2;
}

}  // namespace series
