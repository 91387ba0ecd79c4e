/*
 * Orients groups of files through the given reduce function and merges what comes back.
 * ReduceGroups first collects runs, each reused from the previous parts, freshly reduced or split
 * off by RunApart, then appends their rows, sites and messages in that order. A row keeps its
 * sample index within its own run and gets the run's number as part, so the two together name a
 * sample. GroupsShown, FilesLeftOut, CommandOf and RowsOf work from the parts of the finished
 * result. Status 2 marks a run that gave nothing, and splitting and reuse both turn on it.
 */
#include "window/samples/SamplesBatch.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace samples {
namespace {

// A reused run comes with kept set and result empty. A fresh one holds its result until the merge
// moves it into kept, so code that reads a run must look at kept first, as PartOf does.
struct Run {
    FileGroup group;
    SamplesResult result;
    QStringList stamps;
    std::shared_ptr<const SamplesResult> kept;  // taken from an earlier run
};

// Each file's size and time of change, as a run found it.
QStringList StampsOf(const QStringList& files) {
    QStringList stamps;
    for (const QString& file : files) {
        const QFileInfo info(file);
        stamps << QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    return stamps;
}

Run Reduced(const ReduceFunction& reduce, const FileGroup& group) {
    // The stamps are taken before the run: a file changed while it is being read keeps its older
    // stamp, so the next comparison fails and the file is oriented again.
    Run run{group, {}, StampsOf(group.files), nullptr};
    run.result = reduce(group.files, group.options);
    return run;
}

bool Failed(const SamplesResult& result) { return result.status == 2; }

// A group that gives nothing as a whole: each file alone, then those that
// give samples together again (a site may run over several files).
void RunApart(const ReduceFunction& reduce, const FileGroup& group, std::vector<Run>& runs) {
    std::vector<Run> alone;
    QStringList good;
    for (const QString& file : group.files) {
        alone.push_back(Reduced(reduce, {{file}, group.options}));
        if (!Failed(alone.back().result)) {
            good << file;
        }
    }
    // With files A, B and C where only B fails alone, A and C are run together and the runs become
    // {A, C}, then {B}. If A and C fail together, or fewer than two files are good, the single
    // runs are kept in file order.
    if (good.size() > 1) {
        Run together = Reduced(reduce, {good, group.options});
        if (!Failed(together.result)) {
            runs.push_back(std::move(together));
            for (Run& run : alone) {
                if (Failed(run.result)) {
                    runs.push_back(std::move(run));
                }
            }
            return;
        }
    }
    for (Run& run : alone) {
        runs.push_back(std::move(run));
    }
}

SamplesPart PartOf(const Run& run) {
    const SamplesResult& result = run.kept != nullptr ? *run.kept : run.result;
    SamplesPart part;
    part.group = run.group;
    part.status = result.status;
    part.messages = result.messages;
    part.run = result.run;
    return part;
}

// The text after the first line: a summary's records without its header.
QString AfterFirstLine(const QString& text) {
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    return end < 0 ? QString() : text.mid(end + 1);
}

}  // namespace

std::vector<FileGroup> GroupsOf(const QStringList& files, const QHash<QString, SampleOptions>& options) {
    std::vector<FileGroup> groups;
    for (const QString& file : files) {
        const SampleOptions own = options.value(file);
        // Options are compared as a whole, and a file without an entry has the defaults. Files a,
        // b, c where only b has options of its own give the groups {a, c} and {b}.
        auto at = std::find_if(groups.begin(), groups.end(), [&](const FileGroup& g) { return g.options == own; });
        if (at == groups.end()) {
            groups.push_back({{}, own});
            // push_back may move the elements, so the iterator is taken anew.
            at = groups.end() - 1;
        }
        at->files << file;
    }
    return groups;
}

SamplesResult ReduceGroups(const ReduceFunction& reduce, const std::vector<FileGroup>& groups,
                           const std::vector<SamplesPart>& previous) {
    std::vector<Run> runs;
    for (const FileGroup& group : groups) {
        const auto same = std::find_if(previous.begin(), previous.end(), [&group](const SamplesPart& part) {
            // The cheap tests come first, so the disk is asked for stamps only when files and
            // options match. Files must match in order too, and a failed run is never reused but
            // tried again.
            return part.own != nullptr && part.status != 2 && part.group.files == group.files &&
                   part.group.options == group.options && part.stamps == StampsOf(group.files);
        });
        if (same != previous.end()) {
            runs.push_back({group, {}, same->stamps, same->own});
            continue;
        }
        Run run = Reduced(reduce, group);
        // A single file that fails has nothing to split and stays as its own failed run.
        if (Failed(run.result) && group.files.size() > 1) {
            RunApart(reduce, group, runs);
        } else {
            runs.push_back(std::move(run));
        }
    }
    if (runs.size() == 1 && runs.front().kept == nullptr) {  // the common case, taken as it is
        // The part is made before the result is moved from. It gets neither own nor stamps, so a
        // later call does not find it for reuse and orients the group again.
        SamplesPart part = PartOf(runs.front());
        SamplesResult out = std::move(runs.front().result);
        out.parts = {std::move(part)};
        return out;
    }
    // The merged result leaves run, cellText and disturbedNote unset. A row's part leads to the
    // SamplesPart whose own result has them, and the row's sample is an index into that run.
    SamplesResult out;
    bool allFailed = !runs.empty();
    int worst = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].kept == nullptr) {
            runs[i].kept = std::make_shared<const SamplesResult>(std::move(runs[i].result));
        }
        const SamplesResult& result = *runs[i].kept;
        // Taken before this run's sites are appended. After a first run with 3 sites, site 1 of
        // the second becomes 4; -1, not checked, stays as it is.
        const int siteOffset = static_cast<int>(out.sites.size());
        out.rows.reserve(out.rows.size() + result.rows.size());
        for (const SampleRow& row : result.rows) {
            out.rows.push_back(row);
            out.rows.back().part = static_cast<int>(i);
            if (row.site >= 0) {
                out.rows.back().site += siteOffset;
            }
        }
        out.sites.insert(out.sites.end(), result.sites.begin(), result.sites.end());
        if (!result.summary.isEmpty()) {
            // The first summary that is not empty gives the header; later ones add only their
            // records.
            out.summary += out.summary.isEmpty() ? result.summary : AfterFirstLine(result.summary);
        }
        out.messages += result.messages;
        if (Failed(result)) {
            out.messages << QStringLiteral("%1: nothing oriented with its options; the other files are shown.")
                                .arg(runs[i].group.files.join(QStringLiteral(", ")));
        } else {
            allFailed = false;
            worst = std::max(worst, result.status);
        }
        SamplesPart part = PartOf(runs[i]);
        part.own = runs[i].kept;
        part.stamps = runs[i].stamps;
        out.parts.push_back(std::move(part));
    }
    // One run that gave samples is enough to avoid 2: statuses 0, 1 and 2 give 1, while 0 and 2
    // give 0. No groups at all give 0.
    out.status = allFailed ? 2 : worst;
    return out;
}

std::vector<FileGroup> GroupsShown(const SamplesResult& result) {
    std::vector<FileGroup> shown, all;
    for (const SamplesPart& part : result.parts) {
        all.push_back(part.group);
        if (part.status != 2) {
            shown.push_back(part.group);
        }
    }
    return shown.empty() ? all : shown;
}

QStringList FilesLeftOut(const SamplesResult& result) {
    QStringList out;
    for (const SamplesPart& part : result.parts) {
        if (part.status == 2) {
            out += part.group.files;
        }
    }
    return out;
}

QString CommandOf(const std::function<QString(const QStringList&, const SampleOptions&)>& command,
                  const SamplesResult& result) {
    QStringList commands;
    for (const FileGroup& group : GroupsShown(result)) {
        commands << command(group.files, group.options);
    }
    QString text = commands.join(QStringLiteral(" && "));
    // Some runs gave nothing: the commands leave their files out, and say so.
    const QStringList left = FilesLeftOut(result);
    // When every run failed, GroupsShown returns them all and the commands already name these
    // files, so no comment is added.
    if (!left.isEmpty() && GroupsShown(result).size() < result.parts.size()) {
        text += QStringLiteral("  # left out, nothing oriented with its options: ") + left.join(QStringLiteral(", "));
    }
    return text;
}

QString RowsOf(const std::function<QString(const SamplesResult&, const std::vector<std::size_t>&)>& copyRows,
               const SamplesResult& result, const std::vector<const SampleRow*>& chosen) {
    if (result.parts.size() <= 1) {
        std::vector<std::size_t> samples;
        for (const SampleRow* row : chosen) {
            samples.push_back(row->sample);
        }
        return copyRows(result, samples);
    }
    QString text;
    for (std::size_t i = 0; i < result.parts.size(); ++i) {
        std::vector<std::size_t> samples;
        for (const SampleRow* row : chosen) {
            if (row->part == static_cast<int>(i)) {
                samples.push_back(row->sample);
            }
        }
        // An empty list means all samples to copyRows, so a run without a chosen row must be
        // skipped here, or all its rows would be copied. With nothing chosen, every run that has a
        // result is copied whole.
        if ((!chosen.empty() && samples.empty()) || result.parts[i].run == nullptr) {
            continue;
        }
        SamplesResult probe;  // the run alone, as the copy reads it
        probe.run = result.parts[i].run;
        const QString rows = copyRows(probe, samples);
        text += text.isEmpty() ? rows : AfterFirstLine(rows);
    }
    return text;
}

SampleOptions WithChanges(SampleOptions options, const SampleOptions& was, const SampleOptions& now) {
    // Kind and value go together, as a value means nothing without its kind. If only the value
    // changes from "7" to "6" under HoursToGmt, a file set to UtcOffset gets both HoursToGmt and
    // "6".
    if (now.clock != was.clock || now.clockValue != was.clockValue) {
        options.clock = now.clock;
        options.clockValue = now.clockValue;
    }
    // Compares one field of the two sets and copies it only if it differs: a new declination
    // reaches the other file, whose own naming stays.
    const auto carry = [&](QString SampleOptions::*field) {
        if (now.*field != was.*field) {
            options.*field = now.*field;
        }
    };
    carry(&SampleOptions::declination);
    carry(&SampleOptions::convention);
    carry(&SampleOptions::naming);
    carry(&SampleOptions::location);
    carry(&SampleOptions::shadowDial);
    return options;
}

}  // namespace samples
