/*
 * Carries out a whole run on field notebooks and lab site sheets, from option texts to files on
 * disk. RunNotebooks checks the options, reads and parses the inputs, plans the outputs, orients
 * all samples together, makes the texts, and only then writes and commits. That order lets most
 * problems stop the run before an output file is opened. Errors travel as UsageError, FileError or
 * RunInterrupted to its catch clauses, which set the exit status and remove folders the run made.
 * Parsed inputs can be kept in a cache shared by later runs, guarded by a mutex.
 */
#include "app/NotebookRun.h"

#include "files/OutputFile.h"
#include "files/OutputPlan.h"
#include "app/SamOutput.h"
#include "check/SeriesSummary.h"
#include "check/SiteDisagreement.h"
#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "magic/NotebookReduction.h"
#include "magic/SamLocality.h"
#include "magic/SiteSheet.h"
#include "magic/TableMerge.h"
#include "plot/SeriesPlot.h"
#include "series/CsvWriter.h"
#include "series/ExtendedForms.h"
#include "series/RunErrors.h"
#include "series/SafeText.h"
#include "series/TimeZones.h"
#include "app/RunPlan.h"

#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <span>
#include <tuple>

namespace series {
namespace {

constexpr const char* kProgram = "umbrant-series";
// A notebook is read whole; a file past this is no notebook.
constexpr std::size_t kMaxNotebookBytes = std::size_t{256} << 20;

// One input after reading. It is filled in by ReadInputs and Parse and from then on shared as
// const, since the cache may hand the same object to several runs. identity stays empty for
// standard input.
struct NotebookInput {
    std::string name;  // as messages give it
    std::string text;
    std::optional<FileIdentity> identity;
    magic::Notebook notebook;
    bool sheet = false;  // a lab site sheet: its own conventions
};

// What the run writes: --magic, --sam or both.
std::string OutputOptions(const RunOptions& options) {
    // Used inside error messages. Both options together make a plural subject, which is why Parse
    // picks "take" or "takes" by the same test.
    return options.magic && options.sam ? "--magic and --sam"
           : options.magic                 ? "--magic"
           : options.sam                   ? "--sam"
                                           : "a run on notebooks";
}

// The whole input; throws FileError.
std::string ReadAll(std::FILE* file, const std::string& name, std::size_t limit) {
    std::string text;
    char block[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, file);
        text.append(block, n);
        // Tested after each block, so at most one block of 64 KiB beyond the limit is held before
        // an endless input is refused.
        if (text.size() > limit) {
            throw FileError(name + ": longer than " + std::to_string(limit) + " bytes: not a field notebook");
        }
        // fread gives a short block only at the end or on an error, and ferror tells which;
        // without it, a failed read would pass for a shorter file.
        if (n < sizeof block) {
            if (std::ferror(file)) {
                throw FileError(name + ": cannot be read: " + std::strerror(errno));
            }
            return text;
        }
    }
}

using Inputs = std::vector<std::shared_ptr<const NotebookInput>>;

// What a file was when it was read: the same size, modification time and
// inode tell a file not written since.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    // All the fields must agree. The device goes with the inode because inode numbers are unique
    // only within one file system, and the nanoseconds tell apart writes within one second where
    // the file system records them.
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

// Asks the open file, not its path, so the stamp belongs to the bytes about to be read even if the
// path is replaced meanwhile. Anything but a regular file has no stamp and so never enters the
// cache.
std::optional<FileStamp> StampOf(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

// The files a run read, read and parsed, with what each was then.
struct ReadCache {
    // The path is kept as it was given, so the same file under two spellings has two entries. The
    // shared pointer keeps an input alive for a run that uses it, even after Keep has dropped the
    // entry.
    struct Entry {
        std::string path;
        FileStamp stamp;
        std::shared_ptr<const NotebookInput> input;
    };
    std::mutex mutex;
    std::vector<Entry> entries;

    // Returns null when the path is unknown or the file has changed, and the caller then reads it
    // afresh.
    std::shared_ptr<const NotebookInput> Find(const std::string& path, const FileStamp& stamp) {
        const std::lock_guard lock(mutex);
        for (const Entry& e : entries) {
            if (e.path == path && e.stamp == stamp) {
                return e.input;
            }
        }
        return nullptr;
    }
    // The files of the latest run only: what an earlier one read is let go.
    void Keep(std::vector<Entry> latest) {
        // Declared outside the locked block so that the old entries are destroyed after the mutex
        // is released; freeing large notebooks would otherwise hold up other runs.
        std::vector<Entry> old;
        {
            const std::lock_guard lock(mutex);
            old = std::exchange(entries, std::move(latest));
        }
    }
};

ReadCache& SharedReadCache() {
    // A local static is made on first use, once even when several threads arrive together.
    static ReadCache cache;
    return cache;
}

// The file's text as a notebook or a site sheet.
void Parse(NotebookInput& input, const RunOptions& options) {
    // The notebook test comes first and the sheet test only if it fails. The options serve only
    // the error message, so a parsed input is good for later runs with other options.
    if (magic::LooksLikeNotebook(input.text)) {
        input.notebook = magic::ReadNotebook(input.text, input.name);
    } else if (magic::LooksLikeSiteSheet(input.text)) {
        input.notebook = magic::ReadSiteSheet(input.text, input.name);
        input.sheet = true;
    } else {
        throw UsageError(OutputOptions(options) + (options.magic && options.sam ? " take" : " takes") +
                         " field notebooks and lab site sheets, and " + input.name +
                         " is neither: a notebook's first line is \"tab\", a tab and the location; a site "
                         "sheet begins with a site_id row and has a row that begins with sample_name");
    }
}

// Each file read and parsed; with reuse, a file unchanged since the last
// run that reused its reads is taken as that run parsed it.
Inputs ReadInputs(const RunOptions& options, const RunStreams& streams, bool reuse) {
    std::vector<std::string> names = options.inputs;
    if (names.empty()) {
        names.emplace_back("-");
    }
    Inputs inputs;
    // Collected on the side and handed to the cache only after every input succeeded; an error on
    // the way leaves the earlier entries in place.
    std::vector<ReadCache::Entry> kept;
    bool stdinTaken = false;
    for (const std::string& path : names) {
        auto input = std::make_shared<NotebookInput>();
        if (path == "-") {
            // The first read consumes the stream, so a second "-" would find nothing left.
            if (stdinTaken) {
                throw UsageError("standard input (-) is named twice");
            }
            stdinTaken = true;
            input->name = "<stdin>";
            input->text = ReadAll(streams.in, input->name, kMaxNotebookBytes);
        } else {
            input->name = Shown(path);
            std::FILE* file = std::fopen(path.c_str(), "rb");
            if (file == nullptr) {
                throw FileError(input->name + ": " + std::strerror(errno));
            }
            // Taken before the text is read: if the file is written during the read, the stamp is
            // the older one, and the next run finds a difference and reads again.
            const std::optional<FileStamp> stamp = reuse ? StampOf(file) : std::nullopt;
            if (stamp) {
                // The file is opened even when the cache holds it, because its stamp comes from
                // the open file; only reading and parsing are saved.
                if (auto earlier = SharedReadCache().Find(path, *stamp)) {
                    std::fclose(file);
                    // Added again although it came from the cache, since Keep replaces all entries
                    // and would otherwise forget it. The pointer is copied here before the next
                    // line moves it.
                    kept.push_back({path, *stamp, earlier});
                    inputs.push_back(std::move(earlier));
                    continue;
                }
            }
            // Must be asked while the file is open; RunNotebooks later passes it to the check that
            // keeps outputs apart from inputs.
            input->identity = IdentityOfOpen(file);
            try {
                input->text = ReadAll(file, input->name, kMaxNotebookBytes);
            } catch (...) {
                std::fclose(file);
                throw;
            }
            // Closed before Parse, which can throw, so no handle is left open on that path.
            std::fclose(file);
            Parse(*input, options);
            if (stamp) {
                kept.push_back({path, *stamp, input});
            }
            inputs.push_back(std::move(input));
            continue;
        }
        Parse(*input, options);
        inputs.push_back(std::move(input));
    }
    // A run that does not reuse reads neither looks in the cache nor changes it.
    if (reuse) {
        SharedReadCache().Keep(std::move(kept));
    }
    return inputs;
}

// Options of CSV files that a notebook has no use for.
void RefuseCsvOptions(const RunOptions& options) {
    const std::pair<const char*, bool> csvOnly[] = {
        {"--output", options.output.has_value()},
        {"--longitude", options.quantities.longitude.has_value()},
        {"--latitude", options.quantities.latitude.has_value()},
        {"--date", options.quantities.date.has_value()},
        {"--column", !options.quantities.columns.empty()},
        {"--delimiter", options.delimiter.has_value()},
        {"--date-format", options.dateFormat.has_value()},
    };
    // The first option given, in the order of the table, is the one named; the rest are not
    // reported.
    for (const auto& [name, given] : csvOnly) {
        if (given) {
            throw UsageError(std::string(name) + " is for CSV files: a notebook's tables go to the " +
                             OutputOptions(options) + " folder, its places and dates come from its own columns");
        }
    }
}

// Turns the option texts into typed settings, throwing UsageError at the first one that does not
// fit. It looks at no input, so a mistyped option is reported before any file is read.
magic::OrientationSettings SettingsOf(const magic::NotebookOptions& options) {
    magic::OrientationSettings settings;
    if (options.orientationConvention) {
        int convention = 0;
        const std::string& t = *options.orientationConvention;
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), convention);
        // from_chars stops quietly at the first character it cannot use, so the end is compared
        // too; "3x" would otherwise be taken as 3.
        if (error != std::errc() || end != t.data() + t.size() || !magic::IsOrientationConvention(convention)) {
            throw UsageError("--orientation-convention: 1 to 6 or 8, not " + QuotedShown(t));
        }
        settings.convention = convention;
    }
    if (options.sampleNaming) {
        const auto naming = magic::ParseSampleNaming(*options.sampleNaming);
        if (!naming) {
            throw UsageError("--sample-naming: 1, 2, 3, 4-Z, 5 or 7-Z (Z a number of characters), not " +
                             QuotedShown(*options.sampleNaming));
        }
        settings.naming = *naming;
    }
    if (options.declination) {
        const std::string& d = *options.declination;
        // The three words are matched exactly before a number is tried, so any other text must be
        // a number in full.
        if (d == "model") {
            settings.declination = magic::DeclinationChoice::Model;
        } else if (d == "none") {
            settings.declination = magic::DeclinationChoice::None;
        } else if (d == "site") {
            settings.declination = magic::DeclinationChoice::Site;
        } else {
            double degrees = 0;
            // from_chars takes a minus sign but not a plus, so one leading plus is removed:
            // "+12.5" is read as 12.5.
            const std::string_view t = d.starts_with('+') ? std::string_view(d).substr(1) : std::string_view(d);
            const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), degrees);
            // Written as a negated <= so that "nan", which from_chars accepts, is refused too:
            // every comparison with it is false.
            if (t.empty() || error != std::errc() || end != t.data() + t.size() || !(std::fabs(degrees) <= 180.0)) {
                throw UsageError("--declination: model, none, site or degrees east from -180 to 180, not " +
                                 QuotedShown(d));
            }
            settings.declination = magic::DeclinationChoice::Given;
            settings.givenDeclination = degrees;
        }
    }
    // Counts the clock options given. The test comes after all three are parsed, so a malformed
    // value is reported before a conflict, and none of them silently overrides another.
    int offsets = 0;
    if (options.hoursToGmt) {
        ++offsets;
        try {
            settings.hoursToGmt = convert::TextToInteger(QString::fromStdString(*options.hoursToGmt));
        } catch (const convert::EConvertError&) {
            throw UsageError("--hours-to-gmt: whole hours added to the clock to give GMT, not " +
                             QuotedShown(*options.hoursToGmt) + " (half hours go with --utc-offset)");
        }
    }
    if (options.utcOffset) {
        ++offsets;
        try {
            // The sign turns round: an offset says how far the clock is ahead of GMT, the setting
            // what to add to reach GMT. So +13:00 becomes -13 and -5:30 becomes 5.5. Subtracting
            // from 0.0 keeps a zero offset from becoming negative zero.
            settings.hoursToGmt = 0.0 - ParseUtcOffset(*options.utcOffset);
        } catch (const convert::EConvertError&) {
            throw UsageError("--utc-offset: an offset such as +13:00, -5:30 or -7, not " +
                             QuotedShown(*options.utcOffset));
        }
        settings.offsetSource = OffsetSource::UtcOffset;
    }
    if (options.timeZone) {
        ++offsets;
        const ZoneLookup lookup = LookUpZone(*options.timeZone);
        if (!lookup.zone) {
            throw UsageError("--time-zone " + QuotedShown(*options.timeZone) + ": " + lookup.problem);
        }
        settings.zone = lookup.zone;
        settings.offsetSource = OffsetSource::UtcOffset;
    }
    if (offsets > 1) {
        throw UsageError("give one of --hours-to-gmt, --utc-offset and --time-zone");
    }
    settings.location = options.location;
    settings.clockwiseDial = ClockwiseDial(options.shadowDial);
    settings.rule = options.rejection;
    // Set after the whole rule is copied, because the copy would overwrite it. Without the option,
    // the default tolerance applies.
    settings.rule.toleranceDegrees = options.tolerance.value_or(kDeclinationToleranceDegrees);
    return settings;
}

// Each notebook with sun readings has the clock's offset from one place;
// each has a location.
void CheckNotebooks(const Inputs& inputs, magic::OrientationSettings& settings,
                    bool needsLocation) {
    const bool offsetOption = settings.hoursToGmt || settings.zone;
    for (const auto& in : inputs) {
        const NotebookInput& input = *in;
        const magic::Notebook& n = input.notebook;
        // Any offset column clashes with an offset option, even in a notebook without sun
        // readings.
        if (offsetOption && n.offsetColumn != magic::OffsetColumn::None) {
            throw UsageError(input.name + ": the clock's offset is given twice: by an option and by the " +
                             (input.sheet ? "sheet's GMT_offset column" : "notebook's own column"));
        }
        // An offset is demanded only where sun readings exist; a notebook of magnetic readings
        // alone passes without one.
        if (!offsetOption && n.offsetColumn == magic::OffsetColumn::None && n.HasSunReadings()) {
            throw UsageError(input.name + " has shadow angles, and a notebook does not say its clock's offset "
                                          "from GMT: give --hours-to-gmt, --utc-offset or --time-zone (or a "
                                          "hours_to_gmt, utc_offset or time_zone column)");
        }
        // Changes the settings shared by the whole run: one notebook with such a column sets the
        // source for every input. OrientAll sets it back for site sheets in their own copies.
        if (n.offsetColumn == magic::OffsetColumn::UtcOffset || n.offsetColumn == magic::OffsetColumn::TimeZone) {
            settings.offsetSource = OffsetSource::UtcOffset;
        }
        // The location matters only when MagIC tables are written, and the option serves any input
        // that names none.
        if (needsLocation && n.location.empty() && !settings.location) {
            throw UsageError(input.name + (input.sheet ? ": a site sheet names no location" : ": line 1 names no location") +
                             ", and MagIC's sites need one: give --location NAME");
        }
    }
}

// Success may only mean that the bytes are buffered; a full disk can still show up when the file
// is finished or committed.
void Write(OutputFile& file, std::string_view bytes, const std::string& option) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
        throw FileError(option + " " + Shown(file.Target().path) + ": cannot be written: " + std::strerror(errno));
    }
}


// Each notebook's samples oriented and their sites checked, the messages
// said on standard error as they come.
struct Oriented {
    // The builder is kept beside the result because the tables and the orientations are asked of
    // it after OrientAll has returned. someBad is a copy that stays usable when the result is
    // moved away.
    magic::TableBuilder builder;
    magic::NotebookResult result;
    std::vector<std::pair<std::string, std::string>> siteDescriptions;
    bool someBad = false;
};

// Gathers every input with its own settings, orients them in one call, then prints messages,
// rejections, disagreements and summaries in that order. The result's sites, siteFiles and
// siteSamples are read with one index, so they must stay parallel.
void OrientAll(const Inputs& inputs, const magic::OrientationSettings& settings,
               const RunOptions& options, const RunStreams& streams, bool reuse, Oriented& out) {
    std::vector<magic::NotebookSource> sources;
    for (const auto& in : inputs) {
        StopIfInterrupted(streams);
        const NotebookInput& input = *in;
        // A sheet's core strikes are the lab arrow's azimuths + 90 whatever
        // the notebooks' convention: convention 1 reads them so.
        magic::OrientationSettings own = settings;
        // Only the copy is changed, so sheets and notebooks can be mixed in one run without one's
        // conventions reaching the other.
        if (input.sheet) {
            own.convention = 1;
            own.dial = DialOffset{180.0};  // the sheet's reading + 180 is the window's
            own.offsetSource = OffsetSource::GmtOffset;  // slips named as the sheet names its column
        }
        // Holds a pointer to the notebook, not a copy; inputs owns it and must outlive the AddAll
        // call below.
        sources.push_back({&input.notebook, input.name, own});
        for (const magic::NotebookRow& row : input.notebook.rows) {
            // Rows lacking either part are passed over. A site described on several rows is added
            // once for each.
            if (!row.siteName.empty() && !row.siteDescription.empty()) {
                out.siteDescriptions.emplace_back(row.siteName, row.siteDescription);
            }
        }
    }
    // Every notebook's samples together: a site is one site whatever
    // notebooks hold it.
    out.builder.KeepSampleRecords(options.magic.has_value());  // only --magic writes the tables
    out.builder.RememberSiteChecks(reuse);
    out.builder.KeepOrientations(options.sam.has_value());  // only --sam writes localities of them
    // The three switches above must be set before this call, since it is what gathers the records
    // and orientations they govern.
    out.result = out.builder.AddAll(sources);
    const magic::NotebookResult& result = out.result;
    for (const magic::NotebookMessage& m : result.messages) {
        std::fprintf(streams.err, "%s:%lld: %s\n", m.file.c_str(), static_cast<long long>(m.line), m.text.c_str());
    }
    for (std::size_t s = 0; s < result.sites.size(); ++s) {
        const SeriesReport& report = result.sites[s];
        const magic::NotebookResult::SiteFiles& files = result.siteFiles[s];
        for (std::size_t i = 0; i < report.points.size(); ++i) {
            if (report.points[i].rejected) {
                // ofPoints runs parallel to the report's points, so each rejected reading is
                // reported with the file it came from, even when a site spans several.
                std::fprintf(streams.err, "%s:%lld: %s\n", files.ofPoints[i].c_str(),
                             static_cast<long long>(report.LineOf(i)),
                             RejectionNote(report.points[i].distance, ".", true).c_str());
            }
        }
        // Checked by the site's first notebook's dial and offset's name.
        if (const std::string& text = result.siteSamples[s].disagreementText; !text.empty()) {
            std::fprintf(streams.err, "%s:%lld: %s\n", files.first.c_str(), static_cast<long long>(report.firstLine),
                         text.c_str());
        }
        if (options.showSummary && !report.points.empty()) {
            std::fputs(HumanSummary(report, ".").c_str(), streams.err);
        }
    }
    out.someBad = result.someBad;
}

// The localities of the --sam folder; throws UsageError when a name or a
// value does not fit, before anything is written.
magic::SamLocalities Localities(const Oriented& oriented, const RunStreams& streams) {
    magic::SamLocalities localities = magic::BuildLocalities(oriented.builder.Orientations(), oriented.siteDescriptions);
    // Samples left out are only reported and the run goes on; the errors below stop it.
    for (const magic::SamMessage& m : localities.leftOut) {
        std::fprintf(streams.err, "%s:%lld: %s\n", m.input.c_str(), static_cast<long long>(m.line), m.text.c_str());
    }
    // All errors are gathered into one exception, so the user can correct them in one pass instead
    // of one for each run.
    if (!localities.errors.empty()) {
        std::string text = "--sam: " + std::to_string(localities.errors.size()) + " name" +
                           (localities.errors.size() == 1 ? "" : "s") + " or value" +
                           (localities.errors.size() == 1 ? "" : "s") + " that the localities cannot hold; nothing written";
        constexpr std::size_t kListed = 20;
        for (std::size_t i = 0; i < localities.errors.size() && i < kListed; ++i) {
            const magic::SamMessage& m = localities.errors[i];
            text += "\n  " + m.input + ":" + std::to_string(m.line) + ": " + m.text;
        }
        // With 23 errors, 20 are listed and the last line says "and 3 more"; with exactly 20 there
        // is no such line.
        if (localities.errors.size() > kListed) {
            text += "\n  and " + std::to_string(localities.errors.size() - kListed) + " more";
        }
        throw UsageError(text);
    }
    return localities;
}

// The outputs of a run as they are opened, committed all or none.
class RunOutputs {
public:
    // Keeps a reference, so the streams must outlive this object. Files are opened one by one and
    // take their places together in CommitAll.
    explicit RunOutputs(const RunStreams& streams) : streams_(streams) {}

    OutputFile& Open(const PlannedOutput& p) {
        // Each file is held by pointer, so the reference returned here stays valid while later
        // calls make the vector grow. File and option are added together to keep both vectors at
        // the same index, which the messages rely on.
        files_.push_back(std::make_unique<OutputFile>(p.target));
        options_.push_back(p.option);
        std::string error;
        if (!files_.back()->Open(error, streams_.out)) {
            throw FileError(p.option + " " + Shown(p.target.path) + ": " + error);
        }
        return *files_.back();
    }

    // Written out and closed now, committed with the rest.
    static void Finish(OutputFile& file, const std::string& option) {
        std::string error;
        if (!file.Finish(error)) {
            throw FileError(option + " " + Shown(file.Target().path) + ": cannot be written: " + error);
        }
    }

    // The files left as they were because they changed while the run wrote
    // them, each a message.
    std::vector<std::string> LeftAsTheyWere() const {
        // Meaningful after CommitAll. A file counts as left when it gives a reason, and Written
        // uses the opposite test, so each file is in exactly one of the two lists.
        std::vector<std::string> left;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (!files_[i]->LeftAsItWas().empty()) {
                left.push_back(options_[i] + " " + Shown(files_[i]->Target().path) + ": " +
                               files_[i]->LeftAsItWas() + ": left as it was, not written");
            }
        }
        return left;
    }

    // The files that took their place, each as its path.
    std::vector<std::string> Written() const {
        std::vector<std::string> written;
        for (const auto& file : files_) {
            if (file->LeftAsItWas().empty()) {
                written.push_back(file->Target().path);
            }
        }
        return written;
    }

    void CommitAll() {
        // Built in the order of files_, so that the index of the failed file also fits options_
        // and files_.
        std::vector<OutputFile*> all;
        for (const auto& file : files_) {
            all.push_back(file.get());
        }
        std::string error;
        std::size_t failed = 0;
        // The namespace is spelled out because the member of the same name hides the free
        // function.
        if (!series::CommitAll(all, error, failed)) {
            throw FileError(options_[failed] + " " + Shown(files_[failed]->Target().path) +
                            ": cannot be written: " + error);
        }
    }

private:
    const RunStreams& streams_;
    std::vector<std::unique_ptr<OutputFile>> files_;
    std::vector<std::string> options_;  // each file's option, for messages
};

void WriteSiteSummary(OutputFile& file, const std::vector<SeriesReport>& sites) {
    CsvWriter writer(file.Stream(), ',', "--summary " + Shown(file.Target().path));
    WriteSummaryHeader(writer, true, true);
    for (const SeriesReport& report : sites) {
        WriteSummaryRecord(writer, report, ".", true);
    }
    // The writer's errors surface here at the latest; leaving out the flush could lose both the
    // last records and the failure.
    if (!writer.Flush()) {
        writer.ThrowFailed();
    }
}

void WriteSitePicture(OutputFile& file, PlotFormat format, const std::vector<SeriesReport>& sites,
                      const RunStreams& streams) {
    std::vector<PlotSeries> panels;
    for (const SeriesReport& report : sites) {
        // Sites past the limit are left out of the picture, not treated as an error; the message
        // at the end says how many were drawn.
        if (panels.size() == kMaxPlotPanels) {
            break;
        }
        panels.push_back(PlotSeriesOf(report));
    }
    QByteArray bytes;
    std::string error;
    // The picture is rendered in memory first, so a failure to draw writes no bytes to the output.
    if (!RenderPlot(format, panels, bytes, error)) {
        throw FileError("--plot " + Shown(file.Target().path) + ": " + error);
    }
    Write(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), "--plot");
    if (sites.size() > kMaxPlotPanels) {
        std::fprintf(streams.err, "%s: %s: the first %zu of %zu sites are drawn\n", kProgram,
                     Shown(file.Target().path).c_str(), kMaxPlotPanels, sites.size());
    }
}

// The table there now, when the run replaces one; throws FileError when
// it cannot be read (it is then left as it was).
std::optional<std::string> EarlierTable(const OutputTarget& target) {
    // With nothing to replace there is nothing to merge, and TableTexts then writes the new
    // records alone.
    if (target.kind != OutputTarget::Kind::Replace || !target.replaces) {
        return std::nullopt;
    }
    // Read from the path that will be written, while messages show the path the user gave.
    std::FILE* file = std::fopen(target.writePath.c_str(), "rb");
    if (file == nullptr) {
        throw FileError("--magic " + Shown(target.path) + ": the table there cannot be read: " + std::strerror(errno));
    }
    try {
        std::string text = ReadAll(file, "--magic " + Shown(target.path), kMaxNotebookBytes);
        std::fclose(file);
        return text;
    } catch (...) {
        std::fclose(file);
        throw;
    }
}

// The texts of samples.txt, sites.txt and locations.txt (planned first, in
// that order); what a user kept in the tables there merged in and said.
std::vector<std::string> TableTexts(const magic::MagicTables& tables, const std::vector<PlannedOutput>& planned,
                                    const RunStreams& streams) {
    // Reads the existing tables before any output is opened, so a table that cannot be read or
    // merged stops the run with nothing written. It takes the first three planned outputs by
    // position, so their order must match the list below.
    std::vector<std::string> texts;
    std::size_t next = 0;
    for (const auto& [name, columns, records] :
         {std::tuple{"samples", std::span<const std::string_view>(magic::kSampleColumns), &tables.samples},
          std::tuple{"sites", std::span<const std::string_view>(magic::kSiteColumns), &tables.sites},
          std::tuple{"locations", std::span<const std::string_view>(magic::kLocationColumns), &tables.locations}}) {
        const PlannedOutput& p = planned[next++];
        const std::optional<std::string> earlier = EarlierTable(p.target);
        if (!earlier) {
            texts.push_back(magic::TableText(name, columns, *records));
            continue;
        }
        const magic::MergedTable merged = magic::MergeTable(name, columns, *records, *earlier);
        for (const std::string& message : merged.messages) {
            std::fprintf(streams.err, "%s: --magic %s: %s\n", kProgram, Shown(p.target.path).c_str(), message.c_str());
        }
        // These views point into merged, which therefore has to live until the table's text is
        // made.
        const std::vector<std::string_view> mergedColumns(merged.columns.begin(), merged.columns.end());
        texts.push_back(magic::TableText(name, mergedColumns, merged.records));
    }
    return texts;
}

}  // namespace

int RunNotebooks(const RunOptions& options, const RunStreams& streams) { return RunNotebooks(options, streams, nullptr); }

// Returns 0 when all went well, 1 when some rows were bad or a file was left as it was, 2 on an
// error, and kInterruptedStatus when stopped. A null record means that no reads are reused and
// nothing is handed back; otherwise the record is filled only after the commit.
int RunNotebooks(const RunOptions& options, const RunStreams& streams, NotebookRunRecord* record) {
    // Declared outside the try block so that the catch clauses can still reach it.
    std::vector<std::string> madeFolders;
    try {
        RefuseCsvOptions(options);
        magic::OrientationSettings settings = SettingsOf(NotebookOptionsOf(options));
        std::optional<PlotFormat> plotFormat;
        if (options.plot) {
            // Settled from the name alone, before any input is read, so a wrong ending costs no
            // work.
            plotFormat = PlotFormatFor(*options.plot);
            if (!plotFormat) {
                throw UsageError("--plot " + Shown(*options.plot) + ": the name must end in .svg or .png");
            }
        }
        const Inputs inputs = ReadInputs(options, streams, record != nullptr && record->reuseReads);
        CheckNotebooks(inputs, settings, options.magic.has_value());
        StopIfInterrupted(streams);

        // The outputs that do not depend on the samples are planned before
        // anything is read: the three tables, the summary and the picture.
        if (options.magic && MakeOutputFolder("--magic", *options.magic, true)) {
            madeFolders.push_back(*options.magic);
        }
        std::vector<PlannedOutput> planned;
        if (options.magic) {
            // "out" and "out/" both give out/samples.txt.
            const std::string base = options.magic->ends_with('/') ? *options.magic : *options.magic + "/";
            for (const char* table : {"samples", "sites", "locations"}) {
                planned.push_back({"--magic", InspectNamedOutput("--magic", base + table + ".txt")});
            }
        }
        if (options.summary) {
            planned.push_back({"--summary", InspectNamedOutput("--summary", *options.summary)});
        }
        if (options.plot) {
            planned.push_back({"--plot", InspectNamedOutput("--plot", *options.plot)});
        }
        std::vector<InputIdentity> identities;
        for (const auto& input : inputs) {
            identities.push_back({input->name, input->identity});
        }
        // Checked before the samples are oriented, so a clash among these outputs, or with an
        // input, is found before the long work.
        CheckOutputsApart(planned, identities, streams);

        Oriented oriented;
        OrientAll(inputs, settings, options, streams, record != nullptr && record->reuseReads, oriented);
        StopIfInterrupted(streams);
        const std::vector<SeriesReport>& sites = oriented.result.sites;

        // The localities: every name and value checked, then each file's
        // text made, measurements kept, before any is written.
        std::vector<SamFile> samFiles;
        std::vector<std::string> leftAsTheyWere;  // sample files not written, each a message
        if (options.sam) {
            // Localities throws on a name or value that does not fit before PlanLocalities is
            // entered, so such a run makes no locality folder.
            SamPlan sam = PlanLocalities(*options.sam, Localities(oriented, streams), streams);
            madeFolders.insert(madeFolders.end(), sam.madeFolders.begin(), sam.madeFolders.end());
            samFiles = std::move(sam.files);
            leftAsTheyWere = std::move(sam.leftAsTheyWere);
            // The sample files are known only now, so the check is repeated over the full list; a
            // sample file could clash with the summary or the picture.
            std::vector<PlannedOutput> all = planned;
            for (const SamFile& f : samFiles) {
                all.push_back(f.planned);
            }
            CheckOutputsApart(all, identities, streams);
        }
        // One slot for each output opened below; this has to come before the first is opened.
        ReserveCleanupSlots(planned.size() + samFiles.size());
        StopIfInterrupted(streams);

        // The tables' texts, each over the table a user kept there.
        std::vector<std::string> tableTexts;
        if (options.magic) {
            // The tables must be the first three entries of planned, as they are when --magic is
            // given.
            tableTexts = TableTexts(oriented.builder.Tables(), planned, streams);
        }
        RunOutputs outputs(streams);
        // Walks through planned in the order it was filled: tables, summary, picture. A new output
        // must be added at the same place in both sequences, or a text would go to the wrong file.
        std::size_t next = 0;
        for (const std::string& text : tableTexts) {
            Write(outputs.Open(planned[next++]), text, "--magic");
        }
        if (options.summary) {
            WriteSiteSummary(outputs.Open(planned[next++]), sites);
        }
        if (options.plot) {
            WriteSitePicture(outputs.Open(planned[next++]), *plotFormat, sites, streams);
        }
        // A locality's files are many: each is written out and closed as it
        // goes, and waits under its temporary name.
        for (SamFile& f : samFiles) {
            StopIfInterrupted(streams);  // the files written so far wait under their temporary names
            OutputFile& file = outputs.Open(f.planned);
            Write(file, f.text, "--sam");
            // Closing each file at once keeps a folder of many samples from using up the open
            // files the process is allowed.
            outputs.Finish(file, "--sam");
            if (f.before) {
                file.WatchTarget(std::move(*f.before));
            }
        }
        StopIfInterrupted(streams);
        outputs.CommitAll();  // every output takes its place, or none does (but those changed meanwhile)
        // Asked after the commit, and joined to the files already left aside while planning, so
        // one list decides the messages and the status.
        for (const std::string& left : outputs.LeftAsTheyWere()) {
            leftAsTheyWere.push_back(left);
        }
        for (const std::string& left : leftAsTheyWere) {
            std::fprintf(streams.err, "%s: %s\n", kProgram, left.c_str());
        }
        if (record != nullptr) {
            // Moved last, because sites refers into this result; the return below reads
            // oriented.someBad, which the move does not touch.
            record->result = std::move(oriented.result);
            record->written = outputs.Written();
        }
        return oriented.someBad || !leftAsTheyWere.empty() ? 1 : 0;
    } catch (const UsageError& error) {
        std::fprintf(streams.err, "%s: %s\n", kProgram, error.what());
        std::fprintf(streams.err, "Try '%s --help' for more information.\n", kProgram);
    } catch (const FileError& error) {
        std::fprintf(streams.err, "%s: %s\n", kProgram, error.what());
    } catch (const RunInterrupted&) {
        // An interrupted run has its own status and prints no message here.
        RemoveMadeFolders(madeFolders);
        return kInterruptedStatus;
    }
    RemoveMadeFolders(madeFolders);
    return 2;
}

// The counterpart of SetNotebookOptions: both copy the same ten fields. An option added to one
// must be added to the other, or it is lost between a call and the run.
magic::NotebookOptions NotebookOptionsOf(const RunOptions& options) {
    magic::NotebookOptions n;
    n.hoursToGmt = options.quantities.hoursToGmt;
    n.utcOffset = options.quantities.utcOffset;
    n.timeZone = options.quantities.timeZone;
    n.declination = options.declination;
    n.orientationConvention = options.orientationConvention;
    n.sampleNaming = options.sampleNaming;
    n.location = options.location;
    n.shadowDial = options.shadowDial;
    n.rejection = options.rejection;
    n.tolerance = options.tolerance;
    return n;
}

// Overwrites these fields even where the notebook options are empty, so earlier values in the
// run's options do not survive; its other fields, such as inputs and outputs, are left alone.
void SetNotebookOptions(RunOptions& options, const magic::NotebookOptions& n) {
    options.quantities.hoursToGmt = n.hoursToGmt;
    options.quantities.utcOffset = n.utcOffset;
    options.quantities.timeZone = n.timeZone;
    options.declination = n.declination;
    options.orientationConvention = n.orientationConvention;
    options.sampleNaming = n.sampleNaming;
    options.location = n.location;
    options.shadowDial = n.shadowDial;
    options.rejection = n.rejection;
    options.tolerance = n.tolerance;
}

}  // namespace series
