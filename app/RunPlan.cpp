/*
 * Turns a run's options and streams into a RunPlan, refusing with UsageError or FileError what
 * cannot work before any data record is read. MakeRunPlan checks the plain option values first,
 * then opens the inputs, compares the outputs with them, reads the headers, and derives the layout
 * and the output columns from the first header. OutputColumns::Of writes its mapping as signed
 * integers, an input field as its index and answer k as -1 - k, and Header reads the same code
 * back. The plan holds the inputs open, and RunInput closes the named ones when the plan goes,
 * also when a later step throws.
 */
#include "app/RunPlan.h"

#include "files/OutputPlan.h"
#include "check/SeriesCheck.h"
#include "magic/Notebook.h"

#include "convert/FormatSettings.h"
#include "series/Delimiter.h"
#include "series/SafeText.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace series {
namespace {

// Indexed by OutputColumns::Answer, so the order here must be that of the enum: kNote is 6 and
// "note" stands at index 6.
constexpr std::string_view kAnswerColumns[] = {"azimuth", "altitude",          "y",   "utc",
                                               "declination", "model_declination", "note"};
// A header of exactly 10000 fields still passes; 10001 is refused.
constexpr std::size_t kMaxHeaderFields = 10000;

// QLocale does not report an unknown name, it falls back to the C locale. A C result for a name
// other than "C" or "POSIX" therefore means the name was not understood.
QLocale LocaleNamed(const std::optional<std::string>& name) {
    if (!name) {
        return QLocale();  // the environment's, as the window has it
    }
    const QLocale locale(QString::fromStdString(*name));
    if (locale.language() == QLocale::C && *name != "C" && *name != "POSIX") {
        throw UsageError("--locale: unknown locale " + QuotedShown(*name));
    }
    return locale;
}

// The delimiter of --delimiter, or none when the header decides.
std::optional<char> DelimiterOption(const std::optional<std::string>& option) {
    if (!option) {
        return std::nullopt;
    }
    // Takes both a real tab and the two characters backslash and t, which is what a shell passes
    // on when \t is typed in quotes.
    if (*option == "\\t" || *option == "\t") {
        return '\t';
    }
    const std::string& d = *option;
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // the test against 0x80. An empty value fails on its size before d[0] is looked at.
    if (d.size() != 1 || static_cast<unsigned char>(d[0]) >= 0x80 || d[0] == '"' || d[0] == '\r' ||
        d[0] == '\n') {
        throw UsageError("--delimiter: one ASCII character other than a quote or a line break, not " +
                         QuotedShown(d));
    }
    return d[0];
}

// Spreadsheets write ";" where the decimal separator is a comma.
char CustomaryDelimiter(const convert::FormatSettings& format) {
    return format.decimalSeparator == QLatin1String(",") ? ';' : ',';
}

// The forms of a run: the locale's numbers and designators, and the date
// format of --date-format or the locale's short date.
TextForms FormsOf(const RunOptions& options, const QLocale& locale) {
    // A --date-format that yields no numeric format is an error, while whatever OfLocale gives for
    // the locale is taken without complaint. MakeRunPlan may still replace the locale's format by
    // that of a date header.
    TextForms forms;
    forms.format = convert::FormatSettingsFromLocale(locale);
    forms.decimalSeparator = forms.format.decimalSeparator.toStdString();
    if (options.dateFormat) {
        forms.dateFormat = NumericDateFormat::FromQtFormat(*options.dateFormat);
        if (!forms.dateFormat) {
            throw UsageError("--date-format " + QuotedShown(*options.dateFormat) +
                             ": give day, month and year as numbers, each once, in Qt's letters "
                             "(d or dd, M or MM, yy or yyyy), e.g. dd/MM/yyyy");
        }
        forms.dateFormat->AddNativeSeparators("./-");  // the order is said: any separator reads in it
    } else {
        forms.dateFormat = NumericDateFormat::OfLocale(locale);
    }
    return forms;
}

// The conditions are written as a negated "at least 0" so that NaN is refused as well: every
// comparison with NaN is false, and the negation makes it throw. A plain "k < 0" would let it
// through.
void CheckNumbers(const RunOptions& options) {
    const RejectionRule& rule = options.rejection;
    if (!(rule.k >= 0.0 && std::isfinite(rule.k))) {
        throw UsageError("--reject-k: a number of at least 0, not " + std::to_string(rule.k));
    }
    // Without --tolerance the rule's own value is checked, so a bad default is refused in the same
    // way.
    const double tolerance = options.tolerance.value_or(rule.toleranceDegrees);
    if (!(tolerance >= 0.0 && std::isfinite(tolerance))) {
        throw UsageError("--tolerance: degrees, at least 0, not " + std::to_string(tolerance));
    }
    if (options.maxRecordBytes < 1) {
        throw UsageError("--max-record-bytes: at least 1");
    }
}

// Opens every input; each file's delimiter is the option's or its header's.
void OpenInputs(const RunOptions& options, const RunStreams& streams, std::optional<char> delimiter,
                char customary, std::vector<std::unique_ptr<RunInput>>& inputs) {
    std::vector<std::string> names = options.inputs;
    // No input named means standard input, exactly as if "-" had been given.
    if (names.empty()) {
        names.emplace_back("-");
    }
    // Standard input can be read through just once; a second reader on the same stream would find
    // it already consumed.
    bool stdinTaken = false;
    for (const std::string& name : names) {
        auto input = std::make_unique<RunInput>();
        if (name == "-") {
            if (stdinTaken) {
                throw UsageError("standard input (-) is named twice");
            }
            stdinTaken = true;
            input->name = "<stdin>";
            input->file = streams.in;
        } else {
            input->name = Shown(name);
            input->file = std::fopen(name.c_str(), "rb");
            if (input->file == nullptr) {
                throw FileError(input->name + ": " + std::strerror(errno));
            }
            // Set only once fopen has succeeded. From here on the destructor closes the file, even
            // if making the reader or choosing the delimiter throws before the input reaches the
            // list.
            input->owned = true;
        }
        // The reader needs some delimiter to be made, so it begins with the customary one. Without
        // --delimiter it is replaced from the text at the file's start, before any record is
        // split. Each file chooses for itself, so a ";" file and a "," file can go into one run.
        input->reader = std::make_unique<CsvReader>(input->file, delimiter.value_or(customary),
                                                    options.maxRecordBytes);
        if (!delimiter) {
            input->reader->SetDelimiter(ChooseDelimiter(input->reader->Start(), customary));
        }
        inputs.push_back(std::move(input));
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

// UTF-16 shows in a byte-order mark, or in ASCII text with a NUL byte
// beside every letter.
bool LooksLikeUtf16(std::string_view start) {
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        return true;
    }
    // Looks at whole byte pairs, at most 64 bytes: 7 bytes give 6, 101 give 64. Fewer than 4 are
    // too little to judge by.
    const std::size_t n = std::min<std::size_t>(start.size() & ~std::size_t{1}, 64);
    if (n < 4) {
        return false;
    }
    bool low = true, high = true;  // NULs at the odd bytes (little-endian), or at the even ones
    // The bytes 'a', 0, 'b', 0 keep low true and make high false at the first pair. Plain ASCII
    // has no NUL at either place, so both turn false.
    for (std::size_t i = 0; i < n; i += 2) {
        low = low && start[i] != '\0' && start[i + 1] == '\0';
        high = high && start[i] == '\0' && start[i + 1] != '\0';
    }
    return low || high;
}

// Leaves each reader just past its header, ready for the first data record. The checks on Start
// come before Next, so that UTF-16 text or a notebook gets its own message instead of a complaint
// about a strange header.
void ReadHeaders(std::vector<std::unique_ptr<RunInput>>& inputs) {
    CsvRecord header;
    for (auto& input : inputs) {
        if (LooksLikeUtf16(input->reader->Start())) {
            throw FileError(input->name + ": UTF-16 text: save it as CSV in UTF-8");
        }
        if (magic::LooksLikeNotebook(input->reader->Start())) {
            throw UsageError(input->name + " is a field notebook: give --magic DIR for its MagIC tables");
        }
        // A false from Next may be a failed read or a file with nothing in it; ReadFailed decides
        // which message is given.
        if (!input->reader->Next(header)) {
            if (input->reader->ReadFailed()) {
                throw FileError(input->name + ": cannot be read");
            }
            throw FileError(input->name + ": empty: no header row");
        }
        const std::string where = input->name + ":" + std::to_string(header.line);
        if (header.tooLong) {
            throw FileError(where + ": the header is longer than " +
                            std::to_string(input->reader->MaxRecordBytes()) +
                            " bytes (--max-record-bytes)");
        }
        if (header.FieldCount() > kMaxHeaderFields) {
            throw FileError(where + ": the header has more than " + std::to_string(kMaxHeaderFields) +
                            " fields");
        }
        if (header.unterminatedQuote) {
            throw FileError(where + ": a quoted field of the header is not closed");
        }
        input->header = header.ToVector();
        // Both conditions are needed: a header that merely contains such a character but is
        // followed by rows is accepted.
        if (input->reader->AtEnd() && HoldsOtherLineEnds(input->header)) {
            throw FileError(input->name + ": the header holds the whole file: its lines end in " +
                            "something other than LF, CRLF or CR; save it with ordinary line ends");
        }
        // The first input is compared with itself and passes. The others must match it field by
        // field, in the same order and spelling, because one layout and one set of columns serve
        // all inputs.
        if (input->header != inputs.front()->header) {
            throw UsageError(where + ": the header differs from that of " + inputs.front()->name);
        }
    }
}

// Each output as a file, checked against the others, the inputs and
// standard output.
void PlanOutputs(const RunOptions& options, const RunStreams& streams, RunPlan& plan) {
    // Holds references, so setting target fills plan.output, plan.summary or plan.plot directly.
    // An output that was not named stays empty and takes no part in the comparison.
    struct Named {
        const char* option;
        const std::optional<std::string>& path;
        std::optional<OutputTarget>& target;
    };
    Named named[] = {
        {"--output", options.output, plan.output},
        {"--summary", options.summary, plan.summary},
        {"--plot", options.plot, plan.plot},
    };
    std::vector<PlannedOutput> outputs;
    for (Named& o : named) {
        if (o.path) {
            o.target = InspectNamedOutput(o.option, *o.path);
            outputs.push_back({o.option, *o.target});
        }
    }
    std::vector<InputIdentity> inputs;
    for (const auto& input : plan.inputs) {
        // The identity is taken from the open file, not from its name, so OpenInputs must have run
        // before.
        inputs.push_back({input->name, IdentityOfOpen(input->file)});
    }
    CheckOutputsApart(outputs, inputs, streams);
}

}  // namespace

// Standard input belongs to the caller: owned stays false for it and it is left open.
RunInput::~RunInput() {
    if (owned && file != nullptr) {
        std::fclose(file);
    }
}

// The position in this list is not the enum value. Without a compass, position 4 is kNote (6);
// with one it is kDeclination (4).
std::vector<int> OutputColumns::Answers() const {
    if (declinations) {
        return {kAzimuth, kAltitude, kY, kUtc, kDeclination, kModelDeclination, kNote};
    }
    return {kAzimuth, kAltitude, kY, kUtc, kNote};
}

OutputColumns OutputColumns::Of(const std::vector<std::string>& header, bool withCompass) {
    OutputColumns columns;
    columns.declinations = withCompass;
    const std::vector<int> answers = columns.Answers();
    // A file reduced before: its answers replaced where they stand, under the names it has.
    const PreviousAnswers previous = FindPreviousAnswers(header);
    // An earlier set is replaced only if it has the same kind of columns as this run. If it was
    // made without a compass and this run has one, five old columns cannot take seven answers, so
    // they are kept as the user's and new ones are appended.
    if (previous.first >= 0 && previous.declinations == withCompass) {
        columns.appended = false;
        columns.prefix = previous.prefix;
        for (std::size_t i = 0; i < header.size(); ++i) {
            const int f = static_cast<int>(i);
            if (!previous.Holds(f)) {
                columns.fieldSources.push_back(f);
                continue;
            }
            // The field's place within the old block picks the answer. With the block starting at
            // field 2 and no compass, field 6 is position 4, so k is kNote (6) and the source
            // stored is -7.
            const int k = answers[static_cast<std::size_t>(f - previous.first)];
            columns.replacedField[static_cast<std::size_t>(k)] = f;
            columns.fieldSources.push_back(-1 - k);
        }
        return columns;
    }
    // Otherwise every field is the user's, and the answers come after them
    // under names no field has: "umbrant_" before each, or "umbrant_2_", ...
    std::unordered_set<std::string> keys;
    // Names are compared by MatchKey on both sides, here and in clashes, so names that share a key
    // count as the same.
    for (const std::string& name : header) {
        keys.insert(MatchKey(name));
    }
    const auto clashes = [&](const std::string& prefix) {
        return std::any_of(answers.begin(), answers.end(), [&](int k) {
            return keys.count(MatchKey(prefix + std::string(kAnswerColumns[k]))) > 0;
        });
    };
    // All answers share one prefix, so a single clash renames the whole set. With a field "note"
    // the empty prefix fails and "umbrant_" is tried; if "umbrant_y" is there too, the next is
    // "umbrant_2_". A header has finitely many names, so some prefix is free.
    for (int n = 1; clashes(columns.prefix); ++n) {
        columns.prefix = n == 1 ? "umbrant_" : "umbrant_" + std::to_string(n) + "_";
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
        columns.fieldSources.push_back(static_cast<int>(i));
    }
    for (const int k : answers) {
        columns.fieldSources.push_back(-1 - k);
    }
    return columns;
}

// The input must have the fields of the header given to Of, as the sources index into it
// unchecked. A source of -3 gives answer 2, which is "y" after the prefix.
std::vector<std::string> OutputColumns::Header(const std::vector<std::string>& input) const {
    std::vector<std::string> names;
    for (const int source : fieldSources) {
        names.push_back(source >= 0 ? input[static_cast<std::size_t>(source)]
                                    : prefix + std::string(kAnswerColumns[-1 - source]));
    }
    return names;
}

bool ClockwiseDial(const std::optional<std::string>& value) {
    if (!value || *value == "counterclockwise") {
        return false;
    }
    if (*value == "clockwise") {
        return true;
    }
    throw UsageError("--shadow-dial: clockwise or counterclockwise, not " + QuotedShown(*value));
}

RunPlan MakeRunPlan(const RunOptions& options, const RunStreams& streams) {
    RunPlan plan;
    // Option values are checked before anything is opened, so a mistyped number is reported
    // without touching a file.
    CheckNumbers(options);
    plan.rejection = options.rejection;
    plan.checks = options.summary || options.plot;
    if (options.plot) {
        plan.plotFormat = PlotFormatFor(*options.plot);
        if (!plan.plotFormat) {
            throw UsageError("--plot " + Shown(*options.plot) + ": the name must end in .svg or .png");
        }
    }
    plan.settings.forms = FormsOf(options, LocaleNamed(options.localeName));
    plan.settings.highSunDegrees = options.highSunDegrees;
    plan.settings.clockwiseDial = ClockwiseDial(options.shadowDial);
    const std::optional<char> delimiter = DelimiterOption(options.delimiter);

    // From here the order matters: the outputs are compared with inputs that must be open, and the
    // layout needs the headers. An output that clashes is thus refused before a header is read.
    OpenInputs(options, streams, delimiter, CustomaryDelimiter(plan.settings.forms.format), plan.inputs);
    PlanOutputs(options, streams, plan);
    ReadHeaders(plan.inputs);
    // Inputs may differ in delimiter; the first one's is used for the layout and for what is
    // written.
    plan.delimiter = plan.inputs.front()->reader->delimiter();
    QuantityOptions quantities = options.quantities;
    quantities.dateFormatGiven = options.dateFormat.has_value();
    plan.layout = MakeLayout(plan.inputs.front()->header, quantities, plan.settings.forms, plan.delimiter);
    // The layout has a date format when the date column's header states one. Only the order of
    // day, month and year is compared with --date-format, so a different separator is no conflict.
    if (plan.layout.dateFormat) {
        // A date header's remark gives the order; --date-format must not say another.
        if (options.dateFormat && plan.settings.forms.dateFormat &&
            plan.settings.forms.dateFormat->Order() != plan.layout.dateFormat->Order()) {
            throw UsageError("the order of the dates is given twice: " +
                             QuotedShown(plan.settings.forms.dateFormat->Example()) + " by --date-format and " +
                             QuotedShown(plan.layout.dateFormat->Example()) + " by the date column's header");
        }
        // With no --date-format the header's order takes the place of the locale's, since it
        // speaks for this very file. As its order is certain, the other common separators are
        // accepted too.
        if (!options.dateFormat) {
            plan.settings.forms.dateFormat = plan.layout.dateFormat;
            plan.settings.forms.dateFormat->AddNativeSeparators("./-");
        }
    }
    for (const std::string& warning : plan.layout.warnings) {
        std::fprintf(streams.err, "umbrant-series: %s: %s\n", plan.inputs.front()->name.c_str(), warning.c_str());
    }
    // A compass column changes two things: the declination answers join the output, and the
    // default tolerance becomes the one for declinations.
    const bool compass = plan.layout.Has(Column::Compass);
    plan.columns = OutputColumns::Of(plan.inputs.front()->header, compass);
    // Overwrites the tolerance copied with options.rejection above. An explicit --tolerance wins,
    // then the declination default with a compass, then the rule's own value.
    plan.rejection.toleranceDegrees =
        options.tolerance.value_or(compass ? kDeclinationToleranceDegrees : options.rejection.toleranceDegrees);
    return plan;
}

}  // namespace series
