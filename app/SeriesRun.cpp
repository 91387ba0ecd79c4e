#include "app/SeriesRun.h"

#include "convert/AnswerText.h"
#include "convert/FormatSettings.h"
#include "series/CsvReader.h"
#include "series/CsvWriter.h"
#include "series/Delimiter.h"
#include "series/NumberText.h"
#include "app/NotebookRun.h"
#include "files/OutputFile.h"
#include "app/ReadingMessages.h"
#include "app/RunPlan.h"
#include "series/SafeText.h"
#include "series/RowReduction.h"
#include "check/SeriesCheck.h"
#include "plot/SeriesPlot.h"
#include "check/SeriesSummary.h"
#include "check/SiteCause.h"

#include <QLocale>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Opens every input; each file's delimiter is the option's or its header's.
// The output row of a record in two parts around its note (which the
// checks may add to): the head, every field before the note, and the tail,
// every field after it (none unless a file reduced before has them).
class RowComposer {
public:
    RowComposer(const OutputColumns& plan, const Layout& layout, const ReductionSettings& settings,
                char delimiter)
        : plan_(plan),
          fieldCount_(layout.fieldCount),
          settings_(settings),
          separator_(settings.forms.decimalSeparator),
          delimiter_(delimiter),
          // Numbers and the moment are plain unless the delimiter is among
          // their characters (say "," with a comma separator).
          plainAnswers_((delimiter == ',' || delimiter == ';' || delimiter == '\t' ||
                         delimiter == '|' || delimiter == ' ') &&
                        separator_.find(delimiter) == std::string::npos) {
        for (std::size_t i = 0; i < plan.fieldSources.size(); ++i) {
            if (plan.fieldSources[i] == -1 - OutputColumns::kNote) {
                noteAt_ = i;
            }
        }
    }

    // The delimiter of the file being read: its plain lines are copied
    // as they stand when it is the output's.
    void SetInputDelimiter(char delimiter) { copyPlainLines_ = delimiter == delimiter_; }

    // plainNote, when given, is the note, known to need no quotes: most
    // rows append it after their answers, at once, and give true.
    bool Append(std::string& out, const CsvRecord& record, const RowResult& result,
                const std::string* plainNote = nullptr) {
        if (!plan_.appended) {
            AppendSlots(out, 0, noteAt_, record, result);
            return false;
        }
        const int answers = plan_.declinations ? OutputColumns::kNote : OutputColumns::kDeclination;
        const bool copyLine = copyPlainLines_ && record.plain && record.size() == fieldCount_;
        if (copyLine && record.plainText.size() <= kMostLineBytesWithAnswers &&
            result.status == RowResult::Status::Reduced && plainAnswers_ &&
            separator_.size() <= kMostSeparatorBytes) {
            // Most rows: the line, every answer and the note in one buffer, appended once.
            char text[kMostLineBytesWithAnswers + OutputColumns::kNote * kMostAnswerBytes + 1 + kMostNoteBytes];
            std::memcpy(text, record.plainText.data(), record.plainText.size());
            if (char* end = PutAnswers(text + record.plainText.size(), answers, result)) {
                const bool withNote = plainNote != nullptr && plainNote->size() <= kMostNoteBytes;
                if (withNote) {
                    *end++ = delimiter_;
                    end = std::copy(plainNote->begin(), plainNote->end(), end);
                }
                out.append(text, static_cast<std::size_t>(end - text));
                return withNote;
            }
        }
        if (copyLine) {
            out += record.plainText;
        } else {
            for (std::size_t i = 0; i < fieldCount_; ++i) {
                if (i > 0) {
                    out.push_back(delimiter_);
                }
                AppendField(out, record, i);
            }
        }
        if (result.status != RowResult::Status::Reduced) {
            out.append(static_cast<std::size_t>(answers), delimiter_);
            return false;
        }
        // Most rows: every answer in one buffer, appended once.
        if (plainAnswers_ && separator_.size() <= kMostSeparatorBytes) {
            char text[OutputColumns::kNote * kMostAnswerBytes];
            if (char* end = PutAnswers(text, answers, result)) {
                out.append(text, static_cast<std::size_t>(end - text));  // pointer and count: no replace()
                return false;
            }
        }
        for (int k = 0; k < answers; ++k) {
            out.push_back(delimiter_);
            AppendAnswer(out, k, result);
        }
        return false;
    }

    // The fields after the note, without a delimiter before the first.
    void AppendTail(std::string& out, const CsvRecord& record, const RowResult& result) {
        if (noteAt_ + 1 == plan_.fieldSources.size()) {
            return;  // the note is the last field, as most often
        }
        AppendSlots(out, noteAt_ + 1, plan_.fieldSources.size(), record, result);
    }

private:
    void AppendSlots(std::string& out, std::size_t from, std::size_t to, const CsvRecord& record,
                     const RowResult& result) {
        for (std::size_t i = from; i < to; ++i) {
            if (i > from) {
                out.push_back(delimiter_);
            }
            const int slot = plan_.fieldSources[i];
            if (slot >= 0) {
                AppendField(out, record, static_cast<std::size_t>(slot));
            } else if (result.status == RowResult::Status::Reduced) {
                AppendAnswer(out, -1 - slot, result);
            } else if (result.status == RowResult::Status::NotAReading && -1 - slot != OutputColumns::kNote &&
                       plan_.replacedField[static_cast<std::size_t>(-1 - slot)] >= 0) {
                // A totals row keeps its sums where answers stand.
                AppendField(out, record, static_cast<std::size_t>(plan_.replacedField[static_cast<std::size_t>(-1 - slot)]));
            }
        }
    }

    void AppendField(std::string& out, const CsvRecord& record, std::size_t i) {
        AppendCsvField(out, i < record.size() ? record.View(i) : std::string_view(), delimiter_);
    }

    // The longest line copied into the answers' buffer: readings take a
    // few dozen bytes.
    static constexpr std::size_t kMostLineBytesWithAnswers = 256;
    static constexpr std::size_t kMostNoteBytes = 128;  // the common warnings, two or three of them
    // The most bytes an answer and the delimiter before it take in PutAnswers.
    static constexpr std::size_t kMostSeparatorBytes = 16;
    static constexpr std::size_t kMostAnswerBytes =
        1 + std::max({kMostFixed3Bytes + kMostSeparatorBytes, convert::kMostAnswerTextBytes + kMostSeparatorBytes,
                      kMostUtcBytes});

    // Answers 0 to count - 1 (kDeclination or kNote) of a reduced reading,
    // each after a delimiter, written at p as AppendAnswer writes them where
    // no quotes are needed; nullptr where one takes AppendFixed3's general
    // conversion.
    char* PutAnswers(char* p, int count, const RowResult& result) const {
        *p++ = delimiter_;
        if ((p = PutFixed3(p, result.solution.azimuth, separator_)) == nullptr) {
            return nullptr;
        }
        *p++ = delimiter_;
        if ((p = PutFixed3(p, result.altitude, separator_)) == nullptr) {
            return nullptr;
        }
        *p++ = delimiter_;
        p = convert::PutAnswerText(p, result.solution.yAngle, separator_);
        *p++ = delimiter_;
        p = PutUtc(p, result.solution.julianDate);
        if (count == OutputColumns::kNote) {
            // The compass's: each empty where the line has none.
            *p++ = delimiter_;
            if (result.compass && (p = PutFixed3(p, result.declination, separator_)) == nullptr) {
                return nullptr;
            }
            *p++ = delimiter_;
            if (result.modelDeclination && (p = PutFixed3(p, *result.modelDeclination, separator_)) == nullptr) {
                return nullptr;
            }
        }
        return p;
    }

    // Answer k (an OutputColumns::Answer before the note) of a reduced
    // reading; the compass answers are empty where the line has none.
    void AppendAnswer(std::string& out, int k, const RowResult& result) {
        switch (k) {
        case OutputColumns::kAzimuth:
            return Answer(out, [&](std::string& o) { AppendFixed3(o, result.solution.azimuth, separator_); });
        case OutputColumns::kAltitude:
            return Answer(out, [&](std::string& o) { AppendFixed3(o, result.altitude, separator_); });
        case OutputColumns::kY:
            return Answer(out, [&](std::string& o) {
                convert::AppendAnswerText(o, result.solution.yAngle, separator_);
            });
        case OutputColumns::kUtc:
            return Answer(out, [&](std::string& o) { AppendUtc(o, result.solution.julianDate); });
        case OutputColumns::kDeclination:
            if (result.compass) {
                Answer(out, [&](std::string& o) { AppendFixed3(o, result.declination, separator_); });
            }
            return;
        default:
            if (result.modelDeclination) {
                Answer(out, [&](std::string& o) { AppendFixed3(o, *result.modelDeclination, separator_); });
            }
            return;
        }
    }

    template <typename Compose>
    void Answer(std::string& out, Compose compose) {
        if (plainAnswers_) {
            compose(out);
        } else {
            number_.clear();
            compose(number_);
            AppendCsvField(out, number_, delimiter_);
        }
    }

    const OutputColumns& plan_;
    std::size_t fieldCount_;
    const ReductionSettings& settings_;
    std::string separator_;
    char delimiter_;
    bool plainAnswers_;
    bool copyPlainLines_ = true;
    std::size_t noteAt_ = 0;
    std::string number_;
};

// Where the offset of the readings came from, to name it in a suggestion.
// A timestamp's own offset only when nothing else gives one: a timestamp
// without offset and --hours-to-gmt 8 is mended by changing the 8.
OffsetSource OffsetSourceOf(const Layout& layout, const QuantityOptions& options) {
    if (layout.Has(Column::Timestamp) && layout.offsetSource.empty()) {
        return OffsetSource::Timestamp;
    }
    if (layout.Has(Column::TimeZone) || layout.timeZone) {
        return OffsetSource::TimeZone;
    }
    if (layout.Has(Column::UtcOffset) || (layout.hoursToGmt && options.utcOffset)) {
        return OffsetSource::UtcOffset;
    }
    return OffsetSource::HoursToGmt;
}

// The checks of a run: series held until they end, then written with their
// rejections, summarized and kept for the picture (the first
// kMaxPlotPanels series, each thinned to what a panel can show).
class SeriesChecks {
public:
    SeriesChecks(const RunOptions& options, const RunPlan& plan, std::FILE* summary, Progress& progress,
                 std::FILE* err, std::FILE* standardOutput)
        : options_(options),
          plan_(plan),
          separator_(plan.settings.forms.decimalSeparator),
          offset_(OffsetSourceOf(plan.layout, options.quantities)),
          splitter_(plan.layout),
          progress_(progress),
          err_(err),
          standardOutput_(standardOutput) {
        if (summary != nullptr) {
            summary_ = std::make_unique<CsvWriter>(summary, plan.delimiter, "--summary " + Shown(plan.summary->path));
            WriteSummaryHeader(*summary_, plan.layout.Has(Column::Compass));
        }
    }

    void StartFile() { splitter_.Reset(); }

    // Holds the record's row; a record of another series first ends the
    // one in progress.
    void Add(const RunInput& input, const CsvRecord& record, const RowResult& result,
             std::string_view head, std::string_view tail, CsvWriter& writer) {
        if (splitter_.Starts(record, result)) {
            EndSeries(writer);
        }
        if (collector_.Empty()) {
            const Layout& layout = plan_.layout;
            const bool named = layout.Has(Column::Series) &&
                               static_cast<std::size_t>(layout.Index(Column::Series)) < record.size();
            collector_.Begin(input.name,
                             named ? record[static_cast<std::size_t>(layout.Index(Column::Series))]
                                   : std::to_string(number_ + 1),
                             layout.Has(Column::Compass));
            ++number_;
        }
        collector_.Add(record.line, result, head, tail);
    }

    // Writes the series in progress, if any: its rows, a message for each
    // rejection, its summary.
    void EndSeries(CsvWriter& writer) {
        if (collector_.Empty()) {
            return;
        }
        progress_.Clear();
        const SeriesReport report =
            collector_.Finish(plan_.rejection, offset_, plan_.settings.forms.format,
                              [&](std::string_view head, const std::string& note, std::string_view tail) {
                                  if (!plan_.columns.NoteFirst()) {
                                      writer.Raw(head);
                                  }
                                  writer.Field(note);
                                  if (!tail.empty()) {
                                      writer.Raw(tail);
                                  }
                                  writer.EndRecord();
                              });
        if (options_.showSummary) {
            writer.Flush();  // the rows before what is said of them, on a terminal
        }
        for (std::size_t i = 0; i < report.points.size(); ++i) {
            if (report.points[i].rejected) {
                std::fprintf(err_, "%s:%lld: %s\n", report.file.c_str(),
                             static_cast<long long>(report.LineOf(i)),
                             RejectionNote(report.points[i].distance, separator_, report.declinations).c_str());
            }
        }
        if (const auto disagreement = DiagnoseSiteAsItsReadingsShow(report, offset_, DialOffset{0.0})) {
            std::string text = SiteDisagreementText(report, *disagreement);
            if (disagreement->cause == kDialReadOtherWayRound) {
                text += ShadowDialOptionText(plan_.settings.clockwiseDial);
            }
            std::fprintf(err_, "%s:%lld: %s\n", report.file.c_str(), static_cast<long long>(report.firstLine),
                         text.c_str());
        }
        if (options_.showSummary) {
            std::fputs(HumanSummary(report, separator_).c_str(), err_);
        }
        if (summary_) {
            WriteSummaryRecord(*summary_, report, separator_);
        }
        if (plan_.plot) {
            if (plot_.size() < kMaxPlotPanels) {
                plot_.push_back(PlotSeriesOf(report));
            } else {
                ++notDrawn_;
            }
        }
    }

    // Flushes the summary; throws FileError.
    void Finish() {
        if (summary_ && !summary_->Flush()) {
            summary_->ThrowFailed();
        }
    }

    // The picture, when one is asked for, and each series' panel alone
    // into seriesPictures when given; throws FileError.
    void WritePicture(std::vector<std::string>* seriesPictures) {
        if (!plan_.plot) {
            return;
        }
        const std::string name = Shown(plan_.plot->path);
        std::string error;
        QByteArray bytes;
        if (!RenderPlot(*plan_.plotFormat, plot_, bytes, error)) {
            throw FileError("--plot " + name + ": " + error);
        }
        picture_.emplace(*plan_.plot);
        if (!picture_->Open(error, standardOutput_) ||
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), picture_->Stream()) !=
                static_cast<std::size_t>(bytes.size())) {
            throw FileError("--plot " + name + ": " + (error.empty() ? std::strerror(errno) : error));
        }
        if (seriesPictures != nullptr) {
            for (const PlotSeries& panel : plot_) {
                if (!RenderPlot(*plan_.plotFormat, {panel}, bytes, error)) {
                    throw FileError("--plot " + name + ": " + error);
                }
                seriesPictures->emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            }
        }
        if (notDrawn_ > 0) {
            std::fprintf(err_, "%s: %s: the first %zu of %zu series are drawn\n", kProgram, name.c_str(),
                         kMaxPlotPanels, kMaxPlotPanels + notDrawn_);
        }
    }

    // The picture's file, once written, to commit with the other outputs.
    OutputFile* Picture() { return picture_ ? &*picture_ : nullptr; }

private:
    const RunOptions& options_;
    const RunPlan& plan_;
    std::string separator_;
    OffsetSource offset_;
    SeriesSplitter splitter_;
    SeriesCollector collector_;
    std::int64_t number_ = 0;
    std::unique_ptr<CsvWriter> summary_;
    std::vector<PlotSeries> plot_;
    std::size_t notDrawn_ = 0;
    std::optional<OutputFile> picture_;
    Progress& progress_;
    std::FILE* err_;
    std::FILE* standardOutput_;
};

// Reads and writes every record of every input; gives the exit status.
// Throws FileError for a file that cannot be read, or a record past the
// length limit.
int ReduceAll(const RunPlan& plan, CsvWriter& writer, Progress& progress, SeriesChecks* checks,
              const RunStreams& streams) {
    std::FILE* const err = streams.err;
    RowReducer reducer(plan.layout, plan.settings);
    RowComposer composer(plan.columns, plan.layout, plan.settings, writer.delimiter());
    BadReadingMessages messages(err, plan.settings.forms);
    CsvRecord record;
    RowResult result;
    std::string head, tail;
    std::string plainNotes[2];  // the last notes written as they stand, without quotes
    bool someBad = false;
    for (const auto& input : plan.inputs) {
        progress.Start(input->name);
        messages.StartFile(input->name);
        composer.SetInputDelimiter(input->reader->delimiter());
        if (checks != nullptr) {
            checks->StartFile();
        }
        std::int64_t count = 0, warned = 0;
        while (input->reader->Next(record)) {
            StopIfInterrupted(streams);
            if (record.tooLong) {
                progress.Clear();
                throw FileError(input->name + ":" + std::to_string(record.line) +
                                ": a record longer than " + std::to_string(input->reader->MaxRecordBytes()) +
                                " bytes (--max-record-bytes): the file is read no further");
            }
            reducer.Reduce(record, result);
            tail.clear();
            composer.AppendTail(tail, record, result);
            if (checks != nullptr) {
                head.clear();
                composer.Append(head, record, result);
                checks->Add(*input, record, result, head, tail, writer);
            } else {
                // Most notes repeat a text or two ("Sun below the horizon",
                // "Sun above 70 degrees: ..."): the last two seen to need no
                // quotes are copied without a second look.
                const bool plainNote =
                    result.note.empty() || result.note == plainNotes[0] || result.note == plainNotes[1];
                bool noteWritten = false;
                if (!plan.columns.NoteFirst()) {
                    noteWritten = composer.Append(writer.BeginPlainField(), record, result,
                                                  plainNote ? &result.note : nullptr);
                }
                if (!noteWritten && plainNote) {
                    writer.Raw(result.note);
                } else if (!noteWritten) {
                    writer.Field(result.note);
                    if (!NeedsCsvQuotes(result.note, writer.delimiter())) {
                        plainNotes[1].swap(plainNotes[0]);
                        plainNotes[0] = result.note;
                    }
                }
                if (!tail.empty()) {
                    writer.Raw(tail);
                }
                writer.EndRecord();
            }
            if (result.status == RowResult::Status::NotAReading) {
                progress.Clear();
                messages.SayNoReading(record);
            } else if (result.status != RowResult::Status::Reduced) {
                someBad = true;
                progress.Clear();
                messages.Say(record, result, reducer);
            } else if (!result.note.empty()) {
                ++warned;
            }
            progress.Update(++count);
        }
        if (checks != nullptr) {
            checks->EndSeries(writer);  // a series ends with its file
        }
        progress.Clear();
        messages.EndFile();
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

// An output file opened for the run; throws FileError.
void OpenOutput(std::optional<OutputFile>& file, const std::optional<OutputTarget>& target, const char* option,
                std::FILE* standardOutput) {
    if (!target) {
        return;
    }
    file.emplace(*target);
    std::string error;
    if (!file->Open(error, standardOutput)) {
        throw FileError(std::string(option) + " " + Shown(target->path) + ": " + error);
    }
}

}  // namespace

int RunSeries(const RunOptions& options, const RunStreams& streams, std::vector<std::string>* seriesPictures) {
    if (options.magic || options.sam) {
        return RunNotebooks(options, streams);
    }
    try {
        const RunPlan plan = MakeRunPlan(options, streams);
        // Every output is written beside its target and takes its place only
        // when the whole run has gone through; before that, an error or an
        // interruption leaves every target as it was.
        std::optional<OutputFile> output, summary;
        OpenOutput(output, plan.output, "--output", streams.out);
        OpenOutput(summary, plan.summary, "--summary", streams.out);
        int status = 0;
        std::optional<SeriesChecks> checks;
        {
            CsvWriter writer(output ? output->Stream() : streams.out, plan.delimiter,
                             output ? "--output " + Shown(output->Target().path) : std::string("standard output"));
            for (const std::string& name : plan.columns.Header(plan.inputs.front()->header)) {
                writer.Field(name);
            }
            writer.EndRecord();
            Progress progress(streams.err, options.showProgress);
            if (plan.checks) {
                checks.emplace(options, plan, summary ? summary->Stream() : nullptr, progress, streams.err, streams.out);
            }
            status = ReduceAll(plan, writer, progress, checks ? &*checks : nullptr, streams);
            if (!writer.Flush()) {
                writer.ThrowFailed();
            }
            if (checks) {
                checks->WritePicture(seriesPictures);
            }
        }
        // Every output takes its place, or none does.
        std::vector<OutputFile*> files;
        std::vector<const char*> options;
        for (auto& [file, option] : {std::pair{output ? &*output : nullptr, "--output"},
                                     std::pair{summary ? &*summary : nullptr, "--summary"},
                                     std::pair{checks ? checks->Picture() : nullptr, "--plot"}}) {
            if (file != nullptr) {
                files.push_back(file);
                options.push_back(option);
            }
        }
        StopIfInterrupted(streams);
        std::string error;
        std::size_t failed = 0;
        if (!CommitAll(files, error, failed)) {
            throw FileError(std::string(options[failed]) + " " + Shown(files[failed]->Target().path) +
                            ": cannot be written: " + error);
        }
        if (!output && std::fflush(streams.out) != 0) {
            throw FileError(std::string("standard output: cannot be written: ") + std::strerror(errno));
        }
        return status;
    } catch (const UsageError& error) {
        std::fprintf(streams.err, "%s: %s\n", kProgram, error.what());
        std::fprintf(streams.err, "Try '%s --help' for more information.\n", kProgram);
    } catch (const FileError& error) {
        std::fprintf(streams.err, "%s: %s\n", kProgram, error.what());
    } catch (const RunInterrupted&) {
        return kInterruptedStatus;
    }
    return 2;
}

}  // namespace series
