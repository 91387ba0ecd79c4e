#include "series/SeriesRun.h"

#include "convert/AnswerText.h"
#include "convert/FormatSettings.h"
#include "series/CsvReader.h"
#include "series/CsvWriter.h"
#include "series/Delimiter.h"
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

// The delimiter of --delimiter, or none when the header decides.
std::optional<char> DelimiterOption(const std::optional<std::string>& option) {
    if (!option) {
        return std::nullopt;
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

// Spreadsheets write ";" where the decimal separator is a comma.
char CustomaryDelimiter(const convert::FormatSettings& format) {
    return format.decimalSeparator == QLatin1String(",") ? ';' : ',';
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

// Opens every input; each file's delimiter is the option's or its header's.
void OpenInputs(const RunOptions& options, const RunStreams& streams, std::optional<char> delimiter,
                char customary, std::vector<std::unique_ptr<Input>>& inputs) {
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
        input->reader = std::make_unique<CsvReader>(input->file, delimiter.value_or(customary));
        if (!delimiter) {
            input->reader->SetDelimiter(ChooseDelimiter(input->reader->Start(), customary));
        }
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

// A header that ran to the end of the file through line ends of another
// kind (NEL, U+2028, U+2029, vertical tab, form feed): nothing can be read.
bool HoldsOtherLineEnds(const std::vector<std::string>& header) {
    for (const std::string& field : header) {
        if (field.find("\xC2\x85") != std::string::npos || field.find("\xE2\x80\xA8") != std::string::npos ||
            field.find("\xE2\x80\xA9") != std::string::npos || field.find_first_of("\v\f") != std::string::npos) {
            return true;
        }
    }
    return false;
}

void ReadHeaders(std::vector<std::unique_ptr<Input>>& inputs) {
    CsvRecord header;
    for (auto& input : inputs) {
        // UTF-16 shows in a byte-order mark or in NUL bytes in the first line.
        const std::string_view start = input->reader->Start();
        const std::string_view firstLine = start.substr(0, start.find('\n'));
        if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") ||
            firstLine.find('\0') != std::string_view::npos) {
            throw FileError(input->name + ": UTF-16 or binary, not text: save it as CSV in UTF-8");
        }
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
        if (input->reader->AtEnd() && HoldsOtherLineEnds(input->header)) {
            throw FileError(input->name + ": the header holds the whole file: its lines end in " +
                            "something other than LF, CRLF or CR; save it with ordinary line ends");
        }

        if (input->header != inputs.front()->header) {
            throw UsageError(input->name + ":" + std::to_string(header.line) +
                             ": the header differs from that of " + inputs.front()->name);
        }
    }
}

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

// Where each output field comes from. Normally the record's fields as
// they came, then the answers; a file reduced before has the answer
// columns already, and they are replaced where they stand.
struct OutputPlan {
    static constexpr int kNote = 4;  // answers: azimuth, altitude, y, utc, note
    std::vector<int> fieldSources;          // an input field (>= 0) or answer k (-1 - k)
    bool appended = true;            // the input's fields in order, then every answer

    static OutputPlan Of(const std::vector<std::string>& header) {
        OutputPlan plan;
        bool present[5] = {false, false, false, false, false};
        for (std::size_t i = 0; i < header.size(); ++i) {
            int slot = static_cast<int>(i);
            const std::string key = MatchKey(header[i]);
            for (int k = 0; k < 5; ++k) {
                if (!present[k] && key == kAnswerColumns[k]) {
                    present[k] = true;
                    plan.appended = false;
                    slot = -1 - k;
                }
            }
            plan.fieldSources.push_back(slot);
        }
        for (int k = 0; k < 5; ++k) {
            if (!present[k]) {
                plan.fieldSources.push_back(-1 - k);
            }
        }
        return plan;
    }

    std::vector<std::string> Header(const std::vector<std::string>& input) const {
        std::vector<std::string> names;
        for (const int slot : fieldSources) {
            names.emplace_back(slot >= 0 ? std::string_view(input[static_cast<std::size_t>(slot)])
                                         : kAnswerColumns[-1 - slot]);
        }
        return names;
    }
};

// The output row of a record in two parts around its note (which the
// checks may add to): the head, every field before the note, and the tail,
// every field after it (none unless a file reduced before has them).
class RowComposer {
public:
    RowComposer(const OutputPlan& plan, const Layout& layout, const ReductionSettings& settings,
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
            if (plan.fieldSources[i] == -1 - OutputPlan::kNote) {
                noteAt_ = i;
            }
        }
    }

    // The delimiter of the file being read: its plain lines are copied
    // as they stand when it is the output's.
    void SetInputDelimiter(char delimiter) { copyPlainLines_ = delimiter == delimiter_; }

    void Append(std::string& out, const CsvRecord& record, const RowResult& result) {
        if (!plan_.appended) {
            AppendSlots(out, 0, noteAt_, record, result);
            return;
        }
        if (copyPlainLines_ && record.plain && record.size() == fieldCount_) {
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
            out.append(4, delimiter_);
            return;
        }
        for (int k = 0; k < 4; ++k) {
            out.push_back(delimiter_);
            AppendAnswer(out, k, result);
        }
    }

    // The fields after the note, without a delimiter before the first.
    void AppendTail(std::string& out, const CsvRecord& record, const RowResult& result) {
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
            }
        }
    }

    void AppendField(std::string& out, const CsvRecord& record, std::size_t i) {
        AppendCsvField(out, i < record.size() ? std::string_view(record[i]) : std::string_view(), delimiter_);
    }

    // Answer k (0 azimuth, 1 altitude, 2 y, 3 utc) of a reduced reading.
    void AppendAnswer(std::string& out, int k, const RowResult& result) {
        switch (k) {
        case 0: return Answer(out, [&](std::string& o) { AppendFixed3(o, result.solution.azimuth, separator_); });
        case 1: return Answer(out, [&](std::string& o) { AppendFixed3(o, result.altitude, separator_); });
        case 2:
            return Answer(out, [&](std::string& o) {
                AppendUtf8(o, convert::AnswerText(result.solution.yAngle, settings_.forms.format));
            });
        default: return Answer(out, [&](std::string& o) { AppendUtc(o, result.solution.julianDate); });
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

    const OutputPlan& plan_;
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
          separator_(settings.forms.decimalSeparator),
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
             std::string_view head, std::string_view tail, CsvWriter& writer) {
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
            collector_.Finish(options_.rejection, offset_, settings_.forms.format,
                              [&](std::string_view head, const std::string& note, std::string_view tail) {
                                  writer.Raw(head);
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

// The bad readings of a file said on standard error: the first
// kMaxBadLines, then a count of the rest; the first bad value of each column
// followed once by the forms that column takes.
class BadReadingMessages {
public:
    static constexpr std::int64_t kMaxBadLines = 20;

    BadReadingMessages(std::FILE* err, const TextForms& forms) : err_(err), forms_(forms) {}

    void StartFile(const std::string& name) {
        name_ = name;
        said_ = 0;
        unsaid_ = 0;
        hinted_ = 0;
    }

    void Say(const CsvRecord& record, const RowResult& result) {
        if (said_ == kMaxBadLines) {
            ++unsaid_;
            return;
        }
        ++said_;
        std::fprintf(err_, "%s:%lld: %s\n", name_.c_str(), static_cast<long long>(record.line),
                     result.note.c_str());
        for (int c = 0; c < kColumnCount; ++c) {
            const std::uint32_t bit = 1u << c;
            if ((result.badColumns & bit) != 0 && (hinted_ & bit) == 0) {
                hinted_ |= bit;
                std::fprintf(err_, "%s:%lld: %s\n", name_.c_str(), static_cast<long long>(record.line),
                             AcceptedForms(static_cast<Column>(c), forms_).c_str());
            }
        }
    }

    void EndFile() {
        if (unsaid_ > 0) {
            std::fprintf(err_, "%s: %lld more reading%s not reduced, each named in the note column\n",
                         name_.c_str(), static_cast<long long>(unsaid_), unsaid_ == 1 ? "" : "s");
        }
    }

private:
    std::FILE* err_;
    const TextForms& forms_;
    std::string name_;
    std::int64_t said_ = 0, unsaid_ = 0;
    std::uint32_t hinted_ = 0;  // columns whose forms were said
};

// Reads and writes every record of every input; gives the exit status.
int ReduceAll(std::vector<std::unique_ptr<Input>>& inputs, const OutputPlan& plan, const Layout& layout,
              const ReductionSettings& settings, CsvWriter& writer, Progress& progress,
              SeriesChecks* checks, std::FILE* err) {
    RowReducer reducer(layout, settings);
    RowComposer composer(plan, layout, settings, writer.delimiter());
    BadReadingMessages messages(err, settings.forms);
    CsvRecord record;
    RowResult result;
    std::string head, tail;
    bool someBad = false;
    for (auto& input : inputs) {
        progress.Start(input->name);
        messages.StartFile(input->name);
        composer.SetInputDelimiter(input->reader->delimiter());
        if (checks != nullptr) {
            checks->StartFile();
        }
        std::int64_t count = 0, warned = 0;
        while (input->reader->Next(record)) {
            reducer.Reduce(record, result);
            tail.clear();
            composer.AppendTail(tail, record, result);
            if (checks != nullptr) {
                head.clear();
                composer.Append(head, record, result);
                checks->Add(*input, record, result, head, tail, writer);
            } else {
                composer.Append(writer.BeginPlainField(), record, result);
                writer.Field(result.note);
                if (!tail.empty()) {
                    writer.Raw(tail);
                }
                writer.EndRecord();
            }
            if (result.status != RowResult::Status::Reduced) {
                someBad = true;
                progress.Clear();
                messages.Say(record, result);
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

// The forms of a run: the locale's numbers and designators, and the date
// format of --date-format or the locale's short date.
TextForms FormsOf(const RunOptions& options, const QLocale& locale) {
    TextForms forms;
    forms.format = convert::FormatSettingsFromLocale(locale);
    forms.decimalSeparator = forms.format.decimalSeparator.toStdString();
    if (options.dateFormat) {
        forms.dateFormat = NumericDateFormat::FromQtFormat(*options.dateFormat);
        if (!forms.dateFormat) {
            throw UsageError("--date-format \"" + *options.dateFormat +
                             "\": give day, month and year as numbers, each once, in Qt's letters "
                             "(d or dd, M or MM, yy or yyyy), e.g. dd/MM/yyyy");
        }
    } else {
        forms.dateFormat = NumericDateFormat::OfLocale(locale);
    }
    return forms;
}

}  // namespace

int RunSeries(const RunOptions& options, const RunStreams& streams) {
    std::vector<std::unique_ptr<Input>> inputs;
    std::FILE* outFile = nullptr;
    try {
        ReductionSettings settings;
        settings.forms = FormsOf(options, LocaleNamed(options.localeName));
        settings.highSunDegrees = options.highSunDegrees;
        const std::optional<char> delimiterOption = DelimiterOption(options.delimiter);

        OpenInputs(options, streams, delimiterOption, CustomaryDelimiter(settings.forms.format), inputs);
        ReadHeaders(inputs);
        const char delimiter = inputs.front()->reader->delimiter();
        const Layout layout =
            MakeLayout(inputs.front()->header, options.quantities, settings.forms, delimiter);
        const OutputPlan plan = OutputPlan::Of(inputs.front()->header);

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
            for (const std::string& name : plan.Header(inputs.front()->header)) {
                writer.Field(name);
            }
            writer.EndRecord();
            Progress progress(streams.err, options.showProgress);
            std::optional<SeriesChecks> checks;
            if (options.summary || options.plot) {
                checks.emplace(options, layout, settings, summaryFile.get(), delimiter, progress,
                               streams.err);
            }
            status = ReduceAll(inputs, plan, layout, settings, writer, progress,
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
