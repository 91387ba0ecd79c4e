#include "app/NotebookRun.h"

#include "app/OutputFile.h"
#include "app/OutputPlan.h"
#include "check/SeriesSummary.h"
#include "convert/ConvertErrors.h"
#include "convert/TextConversions.h"
#include "magic/NotebookReduction.h"
#include "plot/SeriesPlot.h"
#include "series/CsvWriter.h"
#include "series/ExtendedForms.h"
#include "series/RunErrors.h"
#include "series/SafeText.h"
#include "series/TimeZones.h"

#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace series {
namespace {

constexpr const char* kProgram = "umbrant-series";
// A notebook is read whole; a file past this is no notebook.
constexpr std::size_t kMaxNotebookBytes = std::size_t{256} << 20;

struct NotebookInput {
    std::string name;  // as messages give it
    std::string text;
    std::optional<FileIdentity> identity;
    magic::Notebook notebook;
};

// The whole input; throws FileError.
std::string ReadAll(std::FILE* file, const std::string& name, std::size_t limit) {
    std::string text;
    char block[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, file);
        text.append(block, n);
        if (text.size() > limit) {
            throw FileError(name + ": longer than " + std::to_string(limit) + " bytes: not a field notebook");
        }
        if (n < sizeof block) {
            if (std::ferror(file)) {
                throw FileError(name + ": cannot be read: " + std::strerror(errno));
            }
            return text;
        }
    }
}

std::vector<NotebookInput> ReadInputs(const RunOptions& options, const RunStreams& streams) {
    std::vector<std::string> names = options.inputs;
    if (names.empty()) {
        names.emplace_back("-");
    }
    std::vector<NotebookInput> inputs;
    bool stdinTaken = false;
    for (const std::string& path : names) {
        NotebookInput input;
        if (path == "-") {
            if (stdinTaken) {
                throw UsageError("standard input (-) is named twice");
            }
            stdinTaken = true;
            input.name = "<stdin>";
            input.text = ReadAll(streams.in, input.name, kMaxNotebookBytes);
        } else {
            input.name = Shown(path);
            std::FILE* file = std::fopen(path.c_str(), "rb");
            if (file == nullptr) {
                throw FileError(input.name + ": " + std::strerror(errno));
            }
            input.identity = IdentityOfOpen(file);
            try {
                input.text = ReadAll(file, input.name, kMaxNotebookBytes);
            } catch (...) {
                std::fclose(file);
                throw;
            }
            std::fclose(file);
        }
        if (!magic::LooksLikeNotebook(input.text)) {
            throw UsageError("--magic takes field notebooks, and " + input.name +
                             " is not one: its first line must be \"tab\", a tab and the location");
        }
        input.notebook = magic::ReadNotebook(input.text, input.name);
        inputs.push_back(std::move(input));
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
    for (const auto& [name, given] : csvOnly) {
        if (given) {
            throw UsageError(std::string(name) + " is for CSV files: a notebook's tables go to the --magic folder, "
                                                 "its places and dates come from its own columns");
        }
    }
}

magic::OrientationSettings SettingsOf(const RunOptions& options) {
    magic::OrientationSettings settings;
    if (options.orientationConvention) {
        int convention = 0;
        const std::string& t = *options.orientationConvention;
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), convention);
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
        if (d == "model") {
            settings.declination = magic::DeclinationChoice::Model;
        } else if (d == "none") {
            settings.declination = magic::DeclinationChoice::None;
        } else if (d == "site") {
            settings.declination = magic::DeclinationChoice::Site;
        } else {
            double degrees = 0;
            const std::string_view t = d.starts_with('+') ? std::string_view(d).substr(1) : std::string_view(d);
            const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), degrees);
            if (t.empty() || error != std::errc() || end != t.data() + t.size() || !(std::fabs(degrees) <= 180.0)) {
                throw UsageError("--declination: model, none, site or degrees east from -180 to 180, not " +
                                 QuotedShown(d));
            }
            settings.declination = magic::DeclinationChoice::Given;
            settings.givenDeclination = degrees;
        }
    }
    int offsets = 0;
    if (options.quantities.hoursToGmt) {
        ++offsets;
        try {
            settings.hoursToGmt = convert::TextToInteger(QString::fromStdString(*options.quantities.hoursToGmt));
        } catch (const convert::EConvertError&) {
            throw UsageError("--hours-to-gmt: whole hours added to the clock to give GMT, not " +
                             QuotedShown(*options.quantities.hoursToGmt) + " (half hours go with --utc-offset)");
        }
    }
    if (options.quantities.utcOffset) {
        ++offsets;
        try {
            settings.hoursToGmt = 0.0 - ParseUtcOffset(*options.quantities.utcOffset);
        } catch (const convert::EConvertError&) {
            throw UsageError("--utc-offset: an offset such as +13:00, -5:30 or -7, not " +
                             QuotedShown(*options.quantities.utcOffset));
        }
        settings.offsetSource = OffsetSource::UtcOffset;
    }
    if (options.quantities.timeZone) {
        ++offsets;
        const ZoneLookup lookup = LookUpZone(*options.quantities.timeZone);
        if (!lookup.zone) {
            throw UsageError("--time-zone " + QuotedShown(*options.quantities.timeZone) + ": " + lookup.problem);
        }
        settings.zone = lookup.zone;
        settings.offsetSource = OffsetSource::UtcOffset;
    }
    if (offsets > 1) {
        throw UsageError("give one of --hours-to-gmt, --utc-offset and --time-zone");
    }
    settings.location = options.location;
    settings.rule = options.rejection;
    settings.rule.toleranceDegrees = options.tolerance.value_or(kDeclinationToleranceDegrees);
    return settings;
}

// Each notebook with sun readings has the clock's offset from one place;
// each has a location.
void CheckNotebooks(const std::vector<NotebookInput>& inputs, magic::OrientationSettings& settings) {
    const bool offsetOption = settings.hoursToGmt || settings.zone;
    for (const NotebookInput& input : inputs) {
        const magic::Notebook& n = input.notebook;
        if (offsetOption && n.offsetColumn != magic::OffsetColumn::None) {
            throw UsageError(input.name + ": the clock's offset is given twice: by an option and by the "
                                          "notebook's own column");
        }
        if (!offsetOption && n.offsetColumn == magic::OffsetColumn::None && n.HasSunReadings()) {
            throw UsageError(input.name + " has shadow angles, and a notebook does not say its clock's offset "
                                          "from GMT: give --hours-to-gmt, --utc-offset or --time-zone (or a "
                                          "hours_to_gmt, utc_offset or time_zone column)");
        }
        if (n.offsetColumn == magic::OffsetColumn::UtcOffset || n.offsetColumn == magic::OffsetColumn::TimeZone) {
            settings.offsetSource = OffsetSource::UtcOffset;
        }
        if (n.location.empty() && !settings.location) {
            throw UsageError(input.name + ": line 1 names no location, and MagIC's sites need one: give --location NAME");
        }
    }
}

// The folder of the tables, made when it is not there; true when it was made.
bool MakeFolder(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            throw FileError("--magic " + Shown(folder) + ": not a folder");
        }
        return false;
    }
    if (mkdir(folder.c_str(), 0777) != 0) {
        throw FileError("--magic " + Shown(folder) + ": cannot be made: " + std::strerror(errno));
    }
    return true;
}

void Write(OutputFile& file, std::string_view bytes, const std::string& option) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
        throw FileError(option + " " + Shown(file.Target().path) + ": cannot be written: " + std::strerror(errno));
    }
}

}  // namespace

int RunNotebooks(const RunOptions& options, const RunStreams& streams) {
    bool madeFolder = false;
    try {
        RefuseCsvOptions(options);
        magic::OrientationSettings settings = SettingsOf(options);
        std::optional<PlotFormat> plotFormat;
        if (options.plot) {
            plotFormat = PlotFormatFor(*options.plot);
            if (!plotFormat) {
                throw UsageError("--plot " + Shown(*options.plot) + ": the name must end in .svg or .png");
            }
        }
        const std::vector<NotebookInput> inputs = ReadInputs(options, streams);
        CheckNotebooks(inputs, settings);

        // Every output planned before anything is written: the three tables
        // in the folder, the summary and the picture.
        const std::string& folder = *options.magic;
        madeFolder = MakeFolder(folder);
        const std::string base = folder.ends_with('/') ? folder : folder + "/";
        std::vector<PlannedOutput> planned;
        for (const char* table : {"samples", "sites", "locations"}) {
            planned.push_back({"--magic", InspectNamedOutput("--magic", base + table + ".txt")});
        }
        if (options.summary) {
            planned.push_back({"--summary", InspectNamedOutput("--summary", *options.summary)});
        }
        if (options.plot) {
            planned.push_back({"--plot", InspectNamedOutput("--plot", *options.plot)});
        }
        std::vector<InputIdentity> identities;
        for (const NotebookInput& input : inputs) {
            identities.push_back({input.name, input.identity});
        }
        CheckOutputsApart(planned, identities, streams);

        magic::TableBuilder builder;
        std::vector<SeriesReport> sites;
        bool someBad = false;
        for (const NotebookInput& input : inputs) {
            magic::NotebookResult result = builder.Add(input.notebook, input.name, settings);
            for (const magic::NotebookMessage& m : result.messages) {
                std::fprintf(streams.err, "%s:%lld: %s\n", input.name.c_str(), static_cast<long long>(m.line),
                             m.text.c_str());
            }
            for (const SeriesReport& report : result.sites) {
                for (std::size_t i = 0; i < report.points.size(); ++i) {
                    if (report.points[i].rejected) {
                        std::fprintf(streams.err, "%s:%lld: %s\n", report.file.c_str(),
                                     static_cast<long long>(report.LineOf(i)),
                                     RejectionNote(report.points[i].distance, ".", true).c_str());
                    }
                }
                if (options.showSummary && !report.points.empty()) {
                    std::fputs(HumanSummary(report, ".").c_str(), streams.err);
                }
            }
            someBad = someBad || result.someBad;
            for (SeriesReport& report : result.sites) {
                sites.push_back(std::move(report));
            }
        }
        const magic::MagicTables tables = builder.Tables();

        std::vector<std::unique_ptr<OutputFile>> files;
        for (const PlannedOutput& p : planned) {
            files.push_back(std::make_unique<OutputFile>(p.target));
            std::string error;
            if (!files.back()->Open(error, streams.out)) {
                throw FileError(p.option + " " + Shown(p.target.path) + ": " + error);
            }
        }
        Write(*files[0], magic::TableText("samples", magic::kSampleColumns, tables.samples), "--magic");
        Write(*files[1], magic::TableText("sites", magic::kSiteColumns, tables.sites), "--magic");
        Write(*files[2], magic::TableText("locations", magic::kLocationColumns, tables.locations), "--magic");
        std::size_t next = 3;
        if (options.summary) {
            OutputFile& file = *files[next++];
            {
                CsvWriter writer(file.Stream(), ',', "--summary " + Shown(file.Target().path));
                WriteSummaryHeader(writer, true);
                for (const SeriesReport& report : sites) {
                    WriteSummaryRecord(writer, report, ".");
                }
                if (!writer.Flush()) {
                    writer.ThrowFailed();
                }
            }
        }
        if (options.plot) {
            OutputFile& file = *files[next++];
            std::vector<PlotSeries> panels;
            for (const SeriesReport& report : sites) {
                if (panels.size() == kMaxPlotPanels) {
                    break;
                }
                panels.push_back(PlotSeriesOf(report));
            }
            QByteArray bytes;
            std::string error;
            if (!RenderPlot(*plotFormat, panels, bytes, error)) {
                throw FileError("--plot " + Shown(file.Target().path) + ": " + error);
            }
            Write(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), "--plot");
            if (sites.size() > kMaxPlotPanels) {
                std::fprintf(streams.err, "%s: %s: the first %zu of %zu sites are drawn\n", kProgram,
                             Shown(file.Target().path).c_str(), kMaxPlotPanels, sites.size());
            }
        }
        // Every table takes its place, or none does.
        std::vector<OutputFile*> all;
        for (const auto& file : files) {
            all.push_back(file.get());
        }
        std::string error;
        std::size_t failed = 0;
        if (!CommitAll(all, error, failed)) {
            throw FileError(planned[failed].option + " " + Shown(files[failed]->Target().path) +
                            ": cannot be written: " + error);
        }
        return someBad ? 1 : 0;
    } catch (const UsageError& error) {
        std::fprintf(streams.err, "%s: %s\n", kProgram, error.what());
        std::fprintf(streams.err, "Try '%s --help' for more information.\n", kProgram);
    } catch (const FileError& error) {
        std::fprintf(streams.err, "%s: %s\n", kProgram, error.what());
    }
    if (madeFolder) {
        rmdir(options.magic->c_str());  // only when still empty
    }
    return 2;
}

}  // namespace series
