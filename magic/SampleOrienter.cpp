#include "magic/SampleOrienter.h"

#include "check/CircularStats.h"
#include "check/SeriesCheck.h"
#include "series/NumberText.h"
#include "series/SafeText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_map>

namespace magic {
namespace {

// A site's check as the last run that remembered it gave it, by every input
// the check reads (so the same key is the same check, bit for bit).
struct RememberedCheck {
    series::SeriesReport report;
    std::optional<series::SiteDisagreement> disagreement;
};
using RememberedChecks = std::unordered_map<std::string, RememberedCheck>;

// The checks of the latest run that remembered them: one run's worth.
struct CheckMemory {
    std::mutex mutex;
    RememberedChecks checks;
};
CheckMemory& Memory() {
    static CheckMemory memory;
    return memory;
}

template <typename T>
void AppendBytes(std::string& key, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

void AppendText(std::string& key, const std::string& text) {
    AppendBytes(key, text.size());
    key += text;
}

// A member of a site as its check reads it: its declination (sun less
// magnetic azimuth) where it has both and is not flagged b.
series::RowResult SiteRow(const Oriented& o) {
    series::RowResult r;
    if (o.sunAzimuth) {
        r.status = series::RowResult::Status::Reduced;
        r.values = o.values;
        r.solution = o.solution;
        if (o.row->magAzimuth && o.row->flag != "b") {
            r.compass = o.row->magAzimuth;
            r.declination = series::SignedDegrees(*o.sunAzimuth - *o.row->magAzimuth);
        }
    }
    return r;
}

// Every input of a site's check and of its diagnosis, as bytes.
std::string CheckInputs(const std::string& files, const std::string& site, const OrientationSettings& settings,
                        const std::vector<Oriented*>& members, const std::vector<series::RowResult>& rows) {
    std::string key;
    AppendText(key, files);
    AppendText(key, site);
    AppendBytes(key, settings.rule.enabled);
    AppendBytes(key, settings.rule.k);
    AppendBytes(key, settings.rule.toleranceDegrees);
    AppendBytes(key, settings.offsetSource);
    AppendBytes(key, settings.dial.degrees);
    for (std::size_t m = 0; m < members.size(); ++m) {
        const series::RowResult& r = rows[m];
        const convert::ReadingValues& v = r.values;
        const convert::ReadingSolution& sun = r.solution;
        AppendBytes(key, members[m]->row->line);
        AppendBytes(key, r.status);
        for (const double d : {v.longitude, v.latitude, v.shadowAngle, v.hoursToGmt, sun.julianDate, sun.declination,
                               sun.rightAscension, sun.greenwichHourAngle, sun.shadowOffset, sun.azimuth, sun.yAngle,
                               r.compass.value_or(0.0), r.declination}) {
            AppendBytes(key, d);
        }
        for (const std::int32_t i : {v.year, v.month, v.day, v.clock.hour, v.clock.minute, v.clock.second}) {
            AppendBytes(key, i);
        }
        AppendBytes(key, r.compass.has_value());
    }
    return key;
}

std::optional<double> SiteDeclination(const series::SeriesReport& report) {
    const series::SeriesStatistics& s = report.statistics;
    if (s.used < kLeastSiteSamples || s.noMean || report.rejection.capped || report.slip ||
        s.circle.sd > kAgreeingSdDegrees) {
        return std::nullopt;
    }
    return series::SignedDegrees(s.circle.mean);
}

// Why a site's own declination is not used.
std::string WhyNotSite(const series::SeriesReport& report) {
    const series::SeriesStatistics& s = report.statistics;
    if (s.used < kLeastSiteSamples) {
        return "the site has " + std::to_string(s.used) + " sample" + (s.used == 1 ? "" : "s") +
               " with sun and magnetic azimuths, " + std::to_string(kLeastSiteSamples) + " needed";
    }
    if (s.noMean || report.rejection.capped) {
        return "the site's sun and magnetic compasses disagree";
    }
    if (report.slip) {
        return "the site's sun readings look slipped (" + report.suggestion + ")";
    }
    return "the site's declinations spread by sd " + Fixed(s.circle.sd, 1) + " degrees";
}

// A site's members checked as a compass column's site is, and the
// disagreement with the model diagnosed; with checked, taken from the last
// run that remembered its checks where every input is the same, and
// remembered in checked for the next.
RememberedCheck CheckSite(const std::string& files, const std::string& site, const OrientationSettings& settings,
                          const std::vector<Oriented*>& members, RememberedChecks* checked) {
    std::vector<series::RowResult> rows;
    rows.reserve(members.size());
    for (const Oriented* o : members) {
        rows.push_back(SiteRow(*o));
    }
    std::string inputs = checked != nullptr ? CheckInputs(files, site, settings, members, rows) : std::string();
    if (checked != nullptr) {
        const std::lock_guard lock(Memory().mutex);
        if (const auto at = Memory().checks.find(inputs); at != Memory().checks.end()) {
            return checked->try_emplace(std::move(inputs), at->second).first->second;
        }
    }
    RememberedCheck check;
    series::SeriesCollector collector;
    collector.Begin(files, site, true);
    for (std::size_t m = 0; m < members.size(); ++m) {
        collector.Add(members[m]->row->line, rows[m], {}, {});
    }
    check.report = collector.Finish(settings.rule, settings.offsetSource, convert::FormatSettings{},
                                    [](std::string_view, const std::string&, std::string_view) {});
    check.disagreement = series::DiagnoseSite(check.report, settings.offsetSource, settings.dial);
    if (checked != nullptr) {
        checked->try_emplace(std::move(inputs), check);
    }
    return check;
}

// The site's samples and its disagreement with the model, said as the
// command says it: a dial read the other way round, where it is the cause,
// names the option that reads it so.
OrientedSite SiteOf(const std::pair<std::string, std::string>& key, const std::vector<Oriented*>& members,
                    const std::vector<Oriented>& samples, const series::SeriesReport& report,
                    const std::optional<series::SiteDisagreement>& disagreement, const OrientationSettings& settings) {
    OrientedSite site{key.first, key.second, {}, {}, {}};
    for (const Oriented* o : members) {
        site.samples.push_back(static_cast<std::size_t>(o - samples.data()));
    }
    site.disagreement = disagreement;
    if (site.disagreement) {
        site.disagreementText = series::SiteDisagreementText(report, *site.disagreement);
        if (site.disagreement->cause == series::kDialReadOtherWayRound) {
            site.disagreementText += series::ShadowDialOptionText(settings.clockwiseDial);
        }
    }
    return site;
}

}  // namespace

std::vector<Oriented> NotebookOrienter::Orient() {
    std::vector<Oriented> samples;
    for (const NotebookSource& source : sources_) {
        Use(source);
        for (const NotebookNote& note : source.notebook->notes) {
            result_.messages.push_back({source.file, note.line, note.text, false});
        }
        // Bedding carries down only within a site: from a row before of the
        // same site that has it.
        const std::size_t first = samples.size();
        for (const NotebookRow& row : source.notebook->rows) {
            samples.push_back(OrientOne(row));
            Oriented& o = samples.back();
            const Oriented* before = samples.size() - 1 > first ? &samples[samples.size() - 2] : nullptr;
            o.beddingOfAnotherSite = row.beddingInherited &&
                                     (before == nullptr || before->site != o.site || before->beddingOfAnotherSite);
        }
    }
    LeaveOutContradictions(samples);
    CheckSites(samples);
    return samples;
}

Oriented NotebookOrienter::OrientOne(const NotebookRow& row) {
    const OrientationSettings& settings = current_->settings;
    Oriented o;
    o.source = current_;
    o.row = &row;
    o.location = settings.location.value_or(current_->notebook->location);
    for (const std::string& problem : row.problems) {
        Say(row, problem, true);
    }
    if (!row.siteName.empty()) {
        o.site = row.siteName;
    } else if (!row.sample.empty()) {
        std::string problem;
        o.site = SiteOf(settings.naming, row.sample, problem);
        if (!o.site) {
            Say(row, "sample " + series::QuotedShown(row.sample) + ": " + problem + "; give its site_name", true);
        }
    }
    o.hoursToGmt = OffsetOf(row);
    if (row.date) {
        o.julianDate = row.clock && o.hoursToGmt ? JulianDateOf(*row.date, *row.clock, *o.hoursToGmt)
                                                : JulianDateOf(*row.date, {12, 0, 0}, 0.0);
    }
    if (row.hasShadowAngle && row.shadowAngle) {
        SolveSun(row, o);
    }
    return o;
}

std::optional<double> NotebookOrienter::OffsetOf(const NotebookRow& row) {
    const OrientationSettings& settings = current_->settings;
    if (settings.hoursToGmt) {
        return settings.hoursToGmt;
    }
    const QTimeZone* zone = settings.zone ? &*settings.zone : nullptr;
    if (zone == nullptr && current_->notebook->offsetColumn == OffsetColumn::TimeZone && !row.timeZone.empty()) {
        const series::ZoneLookup& lookup = zones_.Find(row.timeZone);
        if (!lookup.zone) {
            Say(row, "bad time_zone " + series::QuotedShown(row.timeZone) + ": " + lookup.problem, true);
            return std::nullopt;
        }
        zone = &*lookup.zone;
    }
    if (zone != nullptr) {
        if (!row.date) {
            return std::nullopt;
        }
        return 0.0 - series::OffsetAt(*zone, *row.date, row.clock.value_or(convert::ClockTime{12, 0, 0}))
                         .utcOffsetHours;
    }
    return row.hoursToGmt;
}

void NotebookOrienter::SolveSun(const NotebookRow& row, Oriented& o) {
    std::vector<std::string> missing;
    if (!row.clock) {
        missing.emplace_back("hhmm");
    }
    if (!row.date) {
        missing.emplace_back("date");
    }
    if (!row.latitude) {
        missing.emplace_back("lat");
    }
    if (!row.longitude) {
        missing.emplace_back("long");
    }
    if (!o.hoursToGmt) {
        missing.emplace_back("the clock's offset");
    }
    if (!missing.empty()) {
        // A bad cell was said already; a blank one is said here.
        const bool said = !row.problems.empty();
        if (!said) {
            Say(row, "a shadow_angle without " + Joined(missing, ", ") + ": no sun row", true);
        }
        return;
    }
    convert::ReadingValues& v = o.values;
    v.longitude = series::NormalizeDegrees(*row.longitude);
    v.latitude = *row.latitude;
    const OrientationSettings& settings = current_->settings;
    v.shadowAngle = WindowShadowAngle(*row.shadowAngle, settings.dial.degrees, settings.clockwiseDial);
    v.year = row.date->year;
    v.month = row.date->month;
    v.day = row.date->day;
    v.clock = *row.clock;
    v.hoursToGmt = *o.hoursToGmt;
    double altitude = 0;
    o.solution = convert::SolveReading(v, altitude);
    if (!(altitude > kHorizonDegrees)) {
        Say(row,
            "the Sun is " + Fixed(-altitude, 1) + " degrees below the horizon at " +
                TimestampText(row.date, row.clock, o.hoursToGmt) + ": check hhmm and the offset; no sun row",
            true);
        return;
    }
    o.sunAzimuth = series::NormalizeDegrees(o.solution.yAngle);
    o.julianDate = o.solution.julianDate;
    if (row.magAzimuth) {
        o.remarks.push_back("sun - magnetic " + Fixed(series::SignedDegrees(*o.sunAzimuth - *row.magAzimuth), 1));
    }
}

void NotebookOrienter::LeaveOutContradictions(std::vector<Oriented>& samples) {
    for (Oriented& o : samples) {
        if (o.row->sample.empty() || !o.site) {
            continue;
        }
        Use(*o.source);
        const NotebookRow& row = *o.row;
        const auto [site, newSite] = sitesSeen_.try_emplace(*o.site, NameSeen{current_->file, row.line, o.location, {}});
        if (!newSite && site->second.location != o.location) {
            Say(row,
                "site " + series::QuotedShown(*o.site) + " is under location " +
                    series::QuotedShown(site->second.location) + " at " + Where(site->second) + " and under " +
                    series::QuotedShown(o.location) +
                    " here: MagIC's samples name their site without its location; this row is left out",
                true);
            o.leftOut = true;
            continue;
        }
        const std::string readings = ReadingsText(row, *o.site);
        const auto [sample, newSample] =
            samplesSeen_.try_emplace(row.sample, NameSeen{current_->file, row.line, o.location, readings});
        if (newSample) {
            continue;
        }
        o.leftOut = true;
        if (sample->second.readings == readings) {
            Say(row, "sample " + series::QuotedShown(row.sample) + " is a copy of " + Where(sample->second) +
                         ": written once", false);
        } else {
            Say(row, "sample " + series::QuotedShown(row.sample) + " is also at " + Where(sample->second) +
                         " with other readings, and which is right cannot be told: this row is left out", true);
        }
    }
}

void NotebookOrienter::CheckSites(std::vector<Oriented>& samples) {
    std::vector<std::pair<std::string, std::string>> order;  // (location, site)
    std::map<std::pair<std::string, std::string>, std::vector<Oriented*>> bySite;
    for (Oriented& o : samples) {
        if (!o.site || o.leftOut) {
            continue;
        }
        auto [at, added] = bySite.try_emplace({o.location, *o.site});
        if (added) {
            order.push_back(at->first);
        }
        at->second.push_back(&o);
    }
    RememberedChecks checked;  // this run's, for the next
    for (const auto& key : order) {
        const std::string& site = key.second;
        const std::vector<Oriented*>& members = bySite[key];
        // The site is checked by its first notebook's rule and named by all of its notebooks.
        Use(*members.front()->source);
        const OrientationSettings& settings = current_->settings;
        std::vector<std::string> files;
        for (const Oriented* o : members) {
            AddUnique(files, o->source->file);
        }
        RememberedCheck check = CheckSite(Joined(files, "; "), site, settings, members,
                                          rememberChecks_ ? &checked : nullptr);
        series::SeriesReport report = std::move(check.report);
        const std::optional<double> siteDeclination = SiteDeclination(report);
        // The points are the members with declinations, in order; a
        // rejected point's member has a disturbed compass.
        NotebookResult::SiteFiles siteFiles{members.front()->source->file, {}};
        std::vector<std::pair<Oriented*, double>> rejected;
        std::size_t point = 0;
        for (Oriented* o : members) {
            if (point < report.points.size() && o->sunAzimuth && o->row->magAzimuth && o->row->flag != "b" &&
                report.LineOf(point) == o->row->line) {
                siteFiles.ofPoints.push_back(o->source->file);
                if (report.points[point].rejected) {
                    rejected.emplace_back(o, report.points[point].distance);
                }
                ++point;
            }
        }
        siteFiles.ofPoints.resize(report.points.size(), siteFiles.first);
        result_.siteFiles.push_back(std::move(siteFiles));
        for (const auto& [o, distance] : rejected) {
            o->disturbed = true;
            o->rejection = series::RejectionNote(distance, ".", true);
            o->remarks.push_back(o->rejection +
                                 (settings.declination == DeclinationChoice::None ? "" : " (no corrected row)"));
        }
        for (Oriented* o : members) {
            Use(*o->source);
            ChooseDeclination(*o, report, siteDeclination);
        }
        result_.siteSamples.push_back(SiteOf(key, members, samples, report, check.disagreement, settings));
        result_.sites.push_back(std::move(report));
    }
    if (rememberChecks_) {
        const std::lock_guard lock(Memory().mutex);
        Memory().checks = std::move(checked);
    }
    for (Oriented& o : samples) {
        if (!o.site && !o.leftOut) {
            Use(*o.source);
            ChooseDeclination(o, {}, std::nullopt);
        }
    }
}

void NotebookOrienter::ChooseDeclination(Oriented& o, const series::SeriesReport& report,
                                         std::optional<double> siteDeclination) {
    const OrientationSettings& settings = current_->settings;
    const NotebookRow& row = *o.row;
    if (row.latitude && row.longitude && o.julianDate) {
        o.modelDeclination = model_.At(*row.latitude, series::NormalizeDegrees(*row.longitude), *o.julianDate);
    }
    switch (settings.declination) {
    case DeclinationChoice::None:
        return;
    case DeclinationChoice::Given:
        o.declination = settings.givenDeclination;
        o.declinationSource = "Declination correction supplied by user";
        return;
    case DeclinationChoice::Site:
        if (siteDeclination) {
            o.declination = siteDeclination;
            o.declinationSource = "Declination correction from the site's sun and magnetic compasses (" +
                                  std::to_string(report.statistics.used) + " samples, sd " +
                                  Fixed(report.statistics.circle.sd, 1) + ")";
            return;
        }
        break;
    case DeclinationChoice::Model:
        break;
    }
    const std::string model = "Declination correction calculated from IGRF-14 at the sample's place and time";
    const std::string why = settings.declination == DeclinationChoice::Site && o.site ? ": " + WhyNotSite(report)
                                                                                       : std::string();
    if (!row.latitude || !row.longitude || !o.julianDate) {
        if (row.magAzimuth || row.backSightAzimuth || row.bedDipDirection) {
            Say(row, "no place or date for the model's declination: no corrected row", false);
        }
        return;
    }
    o.declination = o.modelDeclination;
    if (!o.declination) {
        if (row.magAzimuth || row.backSightAzimuth || row.bedDipDirection) {
            const char* reason = series::NoModelReason(*row.latitude, *o.julianDate);
            Say(row, std::string(reason != nullptr ? reason : "no model declination") + ": no corrected row", false);
        }
        return;
    }
    o.declinationSource = model + why;
}

}  // namespace magic
