/*
 * Carries the samples view's requests to the notebook calls and their answers back: Qt lists and
 * options become plain strings, and results become Qt texts. A reduction is kept whole behind one
 * shared pointer, held by the result's run, its site reports and its two text functions, so a cell
 * or note is made only when asked for. Rows hold indices into that reduction, not copies of its
 * samples. Copying rows works from the reduction kept, while writing to a folder starts again from
 * the files and options.
 */
#include "app/SampleCalls.h"

#include "app/NotebookCalls.h"
#include "check/SeriesSummary.h"
#include "magic/NotebookReduction.h"
#include "series/CsvWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace series {
namespace {

std::vector<std::string> Paths(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) {
        paths.push_back(file.toStdString());
    }
    return paths;
}

// An empty text counts as not given, so the run sees no value at all instead of an empty one.
std::optional<std::string> Given(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
}

magic::NotebookOptions OptionsOf(const samples::SampleOptions& options) {
    magic::NotebookOptions run;
    using Clock = samples::SampleOptions::Clock;
    // At most one of the three clock fields is set, so the run never gets two rival offsets from
    // the view. With Own none is set and clockValue is ignored.
    switch (options.clock) {
    case Clock::HoursToGmt: run.hoursToGmt = options.clockValue.toStdString(); break;
    case Clock::UtcOffset: run.utcOffset = options.clockValue.toStdString(); break;
    case Clock::TimeZone: run.timeZone = options.clockValue.toStdString(); break;
    case Clock::Own: break;
    }
    run.declination = Given(options.declination);
    run.orientationConvention = Given(options.convention);
    run.sampleNaming = Given(options.naming);
    run.location = Given(options.location);
    run.shadowDial = Given(options.shadowDial);
    return run;
}

QStringList Lines(const std::vector<std::string>& messages) {
    QStringList lines;
    for (const std::string& m : messages) {
        lines << QString::fromStdString(m);
    }
    return lines;
}

// A value as read, in its shortest form.
QString Number(const std::optional<double>& value) {
    // Ten significant digits without trailing zeros: 123.40 gives "123.4", and a sum stored as
    // 0.30000000000000004 gives "0.3".
    return value ? QString::number(*value, 'g', 10) : QString();
}

// A difference of directions with one decimal and its sign.
QString Signed(const std::optional<double>& value) {
    return value ? QString::number(*value, 'f', 1) : QString();
}

QString Azimuth(const std::optional<double>& value) {
    return value ? QString::fromStdString(magic::AzimuthText(*value)) : QString();
}

// No clock gives an empty cell, even where an offset is known. Seconds appear only when they are
// not zero: 9:05:00 with an offset of -5.5 gives "09:05 (GMT -5.5 h)".
QString ClockText(const magic::OrientedSample& s) {
    if (!s.clock) {
        return {};
    }
    QString text = QStringLiteral("%1:%2").arg(s.clock->hour, 2, 10, QLatin1Char('0')).arg(s.clock->minute, 2, 10, QLatin1Char('0'));
    if (s.clock->second != 0) {
        text += QStringLiteral(":%1").arg(s.clock->second, 2, 10, QLatin1Char('0'));
    }
    if (s.hoursToGmt) {
        // The sign is written apart from the absolute value so that an offset of zero or more
        // shows its plus: 8 gives "+8", where the number alone would give "8".
        text += QStringLiteral(" (GMT %1%2 h)").arg(*s.hoursToGmt < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                    .arg(QString::number(std::abs(*s.hoursToGmt), 'g', 6));
    }
    return text;
}

QString MessageText(const magic::NotebookMessage& m) {
    return QStringLiteral("%1:%2: %3").arg(QString::fromStdString(m.file)).arg(m.line).arg(QString::fromStdString(m.text));
}

QString MessagesText(const magic::OrientedSample& s, const QString& between) {
    QStringList messages;
    for (const magic::NotebookMessage& m : s.messages) {
        messages << MessageText(m);
    }
    return messages.join(between);
}

// A cell of the sample's row, as the samples view shows it.
QString CellText(const magic::OrientedSample& s, int column) {
    switch (column) {
    case samples::kSite: return QString::fromStdString(s.site);
    case samples::kSample: return QString::fromStdString(s.sample);
    case samples::kShadowAngle: return Number(s.shadowAngle);
    case samples::kTime: return ClockText(s);
    case samples::kDate:
        return s.date ? QStringLiteral("%1-%2-%3")
                            .arg(s.date->year, 4, 10, QLatin1Char('0'))
                            .arg(s.date->month, 2, 10, QLatin1Char('0'))
                            .arg(s.date->day, 2, 10, QLatin1Char('0'))
                      : QString();
    case samples::kPlace:
        // One coordinate is enough to fill the cell, and the missing one stays blank beside the
        // comma: latitude 52.5 alone gives "52.5, ". Bedding below does the same around its slash.
        return s.latitude || s.longitude ? Number(s.latitude) + QStringLiteral(", ") + Number(s.longitude) : QString();
    case samples::kMagAzimuth: return Number(s.magAzimuth);
    case samples::kFieldDip: return Number(s.fieldDip);
    case samples::kBedding:
        return s.bedDipDirection || s.bedDip ? Number(s.bedDipDirection) + QStringLiteral(" / ") + Number(s.bedDip)
                                             : QString();
    case samples::kSunAzimuth: return Azimuth(s.sunAzimuth);
    case samples::kCorrectedAzimuth: return Azimuth(s.correctedMagAzimuth);
    case samples::kSunLessMagnetic: return Signed(s.sunLessMagnetic);
    case samples::kModelDeclination: return Signed(s.modelDeclination);
    case samples::kOrientedBy: return s.orientation ? QString::fromStdString(s.orientation->orientedBy) : QString();
    case samples::kMessages: return MessagesText(s, QStringLiteral("; "));
    default: return {};
    }
}

QString DisturbedNote(const magic::OrientedSample& s) {
    // The sample's own messages win, one to a line; the fixed sentence stands in only for a sample
    // that has none.
    return s.messages.empty() ? QStringLiteral("its compass stands out from its site's") : MessagesText(s, QStringLiteral("\n"));
}

// The header and records as --summary writes them, for the given sites.
QString SummaryOf(const std::vector<SeriesReport>& sites, const std::vector<std::size_t>& which) {
    char* buffer = nullptr;
    std::size_t size = 0;
    // The stream grows its own buffer in memory. buffer and size are reliable only after a flush
    // or close, and the buffer then belongs to this function, which must free it.
    std::FILE* out = open_memstream(&buffer, &size);
    if (out == nullptr) {
        return {};
    }
    {
        // The inner braces end the writer's life before fclose, so it never outlives the stream it
        // writes to.
        CsvWriter writer(out, ',', "--summary");
        WriteSummaryHeader(writer, true, true);
        for (const std::size_t s : which) {
            WriteSummaryRecord(writer, sites[s], ".", true);
        }
        writer.Flush();
    }
    std::fclose(out);
    // Read after fclose has settled buffer and size, and copied into the QString before the buffer
    // is freed.
    QString text = QString::fromUtf8(buffer, static_cast<qsizetype>(size));
    std::free(buffer);
    return text;
}

}  // namespace

samples::SamplesResult ReduceSamplesForWindow(const QStringList& files, const samples::SampleOptions& options) {
    samples::SamplesResult out;
    // Shared, because the pointers and functions put into out below outlive this call and all read
    // this one reduction.
    auto reduced = std::make_shared<ReducedNotebooks>(ReduceNotebooks(Paths(files), OptionsOf(options)));
    out.messages = Lines(reduced->messages);
    out.status = reduced->status;
    const magic::NotebookResult& result = reduced->result;

    std::vector<std::size_t> all;
    for (std::size_t s = 0; s < result.sites.size(); ++s) {
        all.push_back(s);
        samples::SiteCheck site;
        // siteSamples is matched to sites by index and may be shorter. A site past its end keeps
        // an empty name and disagreement, but still gets its summary and report.
        if (s < result.siteSamples.size()) {
            const magic::OrientedSite& oriented = result.siteSamples[s];
            site.name = QString::fromStdString(oriented.location.empty() ? oriented.name
                                                                         : oriented.location + " / " + oriented.name);
            site.disagreement = QString::fromStdString(oriented.disagreementText);
        }
        // Each site's summary has its own header, so it can stand alone; out.summary has one
        // header for all sites together.
        site.summary = SummaryOf(result.sites, {s});
        // This pointer shares ownership of the whole reduction while pointing at one report inside
        // it, so a view holding only the report keeps everything alive. It relies on result.sites
        // never being resized afterwards.
        site.report = std::shared_ptr<const SeriesReport>(reduced, &result.sites[s]);
        out.sites.push_back(std::move(site));
    }
    out.summary = SummaryOf(result.sites, all);

    // Grouped by site in the order sites first appear, each site's samples in file order.
    std::map<std::pair<std::string, std::string>, std::size_t> groupOf;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < result.samples.size(); ++i) {
        const magic::OrientedSample& s = result.samples[i];
        // groups.size() is the index a new group will get, and a known key keeps the index it had.
        // Samples of sites A, B, A give the groups {0, 2} and {1}, so the rows come out as samples
        // 0, 2, 1. The location is part of the key: equal site names in two locations stay apart.
        const auto [at, added] = groupOf.try_emplace({s.location, s.site}, groups.size());
        if (added) {
            groups.emplace_back();
        }
        groups[at->second].push_back(i);
    }
    out.rows.reserve(result.samples.size());
    for (const auto& group : groups) {
        for (const std::size_t i : group) {
            const magic::OrientedSample& s = result.samples[i];
            // sample is the index into the reduction, not the row's place in the view; cellText,
            // disturbedNote and SampleRowsForWindow need that index. A sample that was not checked
            // has site -1, as it belongs to no entry of out.sites.
            out.rows.push_back(
                {.sample = i, .site = s.checked ? static_cast<int>(s.siteIndex) : -1, .part = 0, .disturbed = s.disturbed});
        }
    }
    out.run = reduced;
    // The run's result stays as it is while a view shows it: its texts are made from it when shown.
    out.cellText = [reduced](std::size_t sample, int column) {
        return sample < reduced->result.samples.size() ? CellText(reduced->result.samples[sample], column) : QString();
    };
    out.disturbedNote = [reduced](std::size_t sample) {
        return sample < reduced->result.samples.size() ? DisturbedNote(reduced->result.samples[sample]) : QString();
    };
    return out;
}

samples::WriteOutcome WriteSamplesForWindow(const QStringList& files, const samples::SampleOptions& options,
                                            const QString& folder, bool sam) {
    // The reduction shown in the view is not reused: both calls get the files and options anew, so
    // what is written follows the files as they are now.
    const NotebookWrite write = sam ? WriteSamLocalities(Paths(files), OptionsOf(options), folder.toStdString())
                                    : WriteMagicTables(Paths(files), OptionsOf(options), folder.toStdString());
    samples::WriteOutcome outcome;
    outcome.written = Lines(write.written);
    outcome.messages = Lines(write.messages);
    outcome.status = write.status;
    return outcome;
}

QString SampleRowsForWindow(const samples::SamplesResult& result, const std::vector<std::size_t>& samples) {
    // The cast is unchecked, so run must be the one ReduceSamplesForWindow put there. A result
    // that holds no run gives an empty text.
    const auto reduced = std::static_pointer_cast<const ReducedNotebooks>(result.run);
    if (reduced == nullptr) {
        return {};
    }
    return QString::fromStdString(SamplesTableRows(reduced->result, samples));
}

QString SamplesCommandForWindow(const QStringList& files, const samples::SampleOptions& options) {
    // Notebooks and sheets are read only for their tables: the command
    // writes them to ./magic and every site's check to standard output.
    CommandOutputs outputs;
    outputs.magic = "magic";
    outputs.summary = "-";
    return QString::fromStdString(SeriesCommandLine(OptionsOf(options), Paths(files), outputs));
}

samples::SampleFunctions SampleFunctionsForWindow() {
    // Filled by position: the order must follow the fields of SampleFunctions.
    return {ReduceSamplesForWindow, WriteSamplesForWindow, SampleRowsForWindow, SamplesCommandForWindow};
}

}  // namespace series
