#include "series/SeriesRun.h"

#include "convert/AnswerText.h"
#include "convert/FormatSettings.h"
#include "series/CsvReader.h"
#include "series/CsvWriter.h"
#include "series/RowReduction.h"

#include <QLocale>
#include <QString>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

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

// Reads and writes every record of every input; gives the exit status.
int ReduceAll(std::vector<std::unique_ptr<Input>>& inputs, const Layout& layout,
              const ReductionSettings& settings, CsvWriter& writer, Progress& progress,
              std::FILE* err) {
    RowReducer reducer(layout, settings);
    const std::string separator = Utf8(settings.format.decimalSeparator);
    CsvRecord record;
    RowResult result;
    std::string number;
    const char d = writer.delimiter();
    const bool plainAnswers = (d == ',' || d == ';' || d == '\t' || d == '|' || d == ' ') &&
                              separator.find(d) == std::string::npos;
    bool someBad = false;
    for (auto& input : inputs) {
        progress.Start(input->name);
        std::int64_t count = 0, warned = 0;
        while (input->reader->Next(record)) {
            reducer.Reduce(record, result);
            if (record.plain && record.size() == layout.fieldCount) {
                writer.Raw(record.plainText);
            } else {
                for (std::size_t i = 0; i < layout.fieldCount; ++i) {
                    writer.Field(i < record.size() ? std::string_view(record[i]) : std::string_view());
                }
            }
            if (result.status == RowResult::Status::Reduced) {
                // Numbers and the moment are plain unless the delimiter is
                // among their characters (say "," with a comma separator).
                if (plainAnswers) {
                    AppendFixed3(writer.BeginPlainField(), result.solution.azimuth, separator);
                    AppendFixed3(writer.BeginPlainField(), result.altitude, separator);
                    AppendUtf8(writer.BeginPlainField(),
                               convert::AnswerText(result.solution.yAngle, settings.format));
                    AppendUtc(writer.BeginPlainField(), result.solution.julianDate);
                } else {
                    number.clear();
                    AppendFixed3(number, result.solution.azimuth, separator);
                    writer.Field(number);
                    number.clear();
                    AppendFixed3(number, result.altitude, separator);
                    writer.Field(number);
                    number.clear();
                    AppendUtf8(number, convert::AnswerText(result.solution.yAngle, settings.format));
                    writer.Field(number);
                    number.clear();
                    AppendUtc(number, result.solution.julianDate);
                    writer.Field(number);
                }
            } else {
                someBad = true;
                for (int i = 0; i < 4; ++i) {
                    writer.Field({});
                }
            }
            writer.Field(result.note);
            writer.EndRecord();
            if (result.status != RowResult::Status::Reduced) {
                progress.Clear();
                std::fprintf(err, "%s:%lld: %s\n", input->name.c_str(),
                             static_cast<long long>(record.line), result.note.c_str());
            } else if (!result.note.empty()) {
                ++warned;
            }
            progress.Update(++count);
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

        outFile = streams.out;
        if (options.output) {
            for (const auto& input : inputs) {
                if (SameFile(input->file, *options.output)) {
                    throw UsageError("--output " + *options.output + " is the input " + input->name +
                                     ": it would be overwritten while it is read");
                }
            }
            outFile = std::fopen(options.output->c_str(), "wb");
            if (outFile == nullptr) {
                throw FileError(*options.output + ": " + std::strerror(errno));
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
            status = ReduceAll(inputs, layout, settings, writer, progress, streams.err);
            if (!writer.Flush()) {
                throw FileError((options.output ? *options.output : std::string("standard output")) +
                                ": cannot be written");
            }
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
