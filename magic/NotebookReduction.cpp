#include "magic/NotebookReduction.h"

#include "check/CircularStats.h"
#include "convert/AnswerText.h"
#include "convert/Reading.h"
#include "magic/Vocabularies.h"
#include "series/CivilDays.h"
#include "series/MagneticModel.h"
#include "series/NumberText.h"
#include "series/SafeText.h"
#include "series/TimeZones.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace magic {
namespace {

// Refraction and the Sun's disc cast a shadow a little below 0 degrees.
constexpr double kHorizonDegrees = -1.0;
constexpr const char* kCitation = "This study";

std::string Fixed(double value, int decimals) {
    std::string text;
    series::AppendFixed(text, value, decimals, ".");
    return text;
}

std::string Shortest(double value) {
    std::string text;
    series::AppendShortest(text, value, ".");
    return text;
}

// Longitude east in [0, 360) with five decimals; 359.999999 is "0.00000".
std::string LongitudeText(double degrees) {
    const std::string text = Fixed(series::NormalizeDegrees(degrees), 5);
    return text == "360.00000" ? "0.00000" : text;
}

void AddUnique(std::vector<std::string>& list, const std::string& item) {
    if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

std::string Joined(const std::vector<std::string>& items, std::string_view between) {
    std::string text;
    for (const std::string& item : items) {
        if (!item.empty()) {
            text += (text.empty() ? "" : std::string(between)) + item;
        }
    }
    return text;
}

// The local moment as a Julian date (days, UTC): hoursToGmt added to the clock.
double JulianDateOf(const series::CalendarDate& date, const convert::ClockTime& clock, double hoursToGmt) {
    const double days = static_cast<double>(series::DaysFromCivil(date.year, date.month, date.day));
    const double seconds = clock.hour * 3600.0 + clock.minute * 60.0 + clock.second;
    return static_cast<double>(series::kUnixEpochJulianDay) - 0.5 + days + seconds / 86400.0 + hoursToGmt / 24.0;
}

// ISO 8601: 2004-01-15T16:58:00+13:00, without the offset where it is not
// known, the date alone without a time.
std::string TimestampText(const std::optional<series::CalendarDate>& date, const std::optional<convert::ClockTime>& clock,
                          const std::optional<double>& hoursToGmt) {
    if (!date) {
        return {};
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
    std::string stamp = text;
    if (clock) {
        std::snprintf(text, sizeof text, "T%02d:%02d:%02d", static_cast<int>(clock->hour),
                      static_cast<int>(clock->minute), static_cast<int>(clock->second));
        stamp += text;
        if (hoursToGmt) {
            stamp += series::OffsetText(0.0 - *hoursToGmt);
        }
    }
    return stamp;
}

// What one sample gives before its records are written.
struct Oriented {
    const NotebookSource* source = nullptr;
    const NotebookRow* row = nullptr;
    std::string location;  // the option's or the notebook's
    bool leftOut = false;  // a contradiction of an earlier row: no records
    // Bedding carried down from a row of another site: not this site's.
    bool beddingOfAnotherSite = false;
    std::optional<std::string> site;
    std::optional<double> hoursToGmt;
    std::optional<double> julianDate;  // of the reading, or of noon UTC on its date
    convert::ReadingValues values;     // the sun reading in the window's terms
    convert::ReadingSolution solution;
    std::optional<double> sunAzimuth;  // of the field arrow, degrees, unrounded
    std::optional<double> declination;
    std::string declinationSource;  // for the corrected rows' description
    std::vector<std::string> remarks;  // "sun - magnetic 8.4", "compass disturbed: ..."
    // The compass stands out from the site's: its corrected azimuth would be wrong.
    bool disturbed = false;
};

// The readings of a row as text: two rows of one sample with the same text
// are copies, with another a contradiction.
std::string ReadingsText(const NotebookRow& row, const std::string& site) {
    std::string text = site;
    for (const std::optional<double>& value : {row.magAzimuth, row.fieldDip, row.shadowAngle, row.gpsAzimuth,
                                               row.backSightAzimuth, row.latitude, row.longitude, row.bedDip,
                                               row.bedDipDirection}) {
        text += '\t';
        if (value) {
            text += Shortest(*value);
        }
    }
    text += '\t' + TimestampText(row.date, row.clock, std::nullopt);
    return text;
}

std::string Where(const NameSeen& seen) { return seen.file + ":" + std::to_string(seen.line); }

class NotebookOrienter {
public:
    NotebookOrienter(const std::vector<NotebookSource>& sources, NotebookResult& result,
                     std::map<std::string, NameSeen>& samplesSeen, std::map<std::string, NameSeen>& sitesSeen)
        : sources_(sources), result_(result), samplesSeen_(samplesSeen), sitesSeen_(sitesSeen) {}

    std::vector<Oriented> Orient() {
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

    // The notebook whose rows are said next.
    void Use(const NotebookSource& source) { current_ = &source; }

    void Say(const NotebookRow& row, const std::string& text, bool bad) {
        result_.messages.push_back({current_->file, row.line, text, bad});
        result_.someBad = result_.someBad || bad;
    }

private:
    Oriented OrientOne(const NotebookRow& row) {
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

    // The hours to GMT of the row's clock: the option's, the zone's at the
    // row's date and time (noon without a time), or the row's column.
    std::optional<double> OffsetOf(const NotebookRow& row) {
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

    void SolveSun(const NotebookRow& row, Oriented& o) {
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
        // From the gnomon's shadow clockwise to the field arrow: the arrow
        // lies at the Sun's azimuth + 180 + shadow_angle, which is the
        // window's Y for a reading of shadow_angle + 270.
        v.shadowAngle = series::NormalizeDegrees(*row.shadowAngle + 270.0);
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

    // A sample named again, or a site name under a second location: said
    // with the first row's place, and the later row left out. A copy of a
    // sample's row (the same readings) is written once.
    void LeaveOutContradictions(std::vector<Oriented>& samples) {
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

    // Each site's declinations (sun less magnetic azimuth of its samples
    // with both, not flagged b) checked as a compass column's site; the
    // rejected named, and with --declination site the site's mean used
    // where it holds.
    void CheckSites(std::vector<Oriented>& samples) {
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
            series::SeriesCollector collector;
            collector.Begin(Joined(files, "; "), site, true);
            for (const Oriented* o : members) {
                series::RowResult r;
                if (o->sunAzimuth) {
                    r.status = series::RowResult::Status::Reduced;
                    r.values = o->values;
                    r.solution = o->solution;
                    if (o->row->magAzimuth && o->row->flag != "b") {
                        r.compass = o->row->magAzimuth;
                        r.declination = series::SignedDegrees(*o->sunAzimuth - *o->row->magAzimuth);
                    }
                }
                collector.Add(o->row->line, r, {}, {});
            }
            series::SeriesReport report =
                collector.Finish(settings.rule, settings.offsetSource, convert::FormatSettings{},
                                 [](std::string_view, const std::string&, std::string_view) {});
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
                o->remarks.push_back(series::RejectionNote(distance, ".", true) +
                                     (settings.declination == DeclinationChoice::None ? "" : " (no corrected row)"));
            }
            for (Oriented* o : members) {
                Use(*o->source);
                ChooseDeclination(*o, report, siteDeclination);
            }
            result_.sites.push_back(std::move(report));
        }
        for (Oriented& o : samples) {
            if (!o.site && !o.leftOut) {
                Use(*o.source);
                ChooseDeclination(o, {}, std::nullopt);
            }
        }
    }

    static std::optional<double> SiteDeclination(const series::SeriesReport& report) {
        const series::SeriesStatistics& s = report.statistics;
        if (s.used < kLeastSiteSamples || s.noMean || report.rejection.capped || report.slip ||
            s.circle.sd > kAgreeingSdDegrees) {
            return std::nullopt;
        }
        return series::SignedDegrees(s.circle.mean);
    }

    // Why a site's own declination is not used.
    static std::string WhyNotSite(const series::SeriesReport& report) {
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

    void ChooseDeclination(Oriented& o, const series::SeriesReport& report, std::optional<double> siteDeclination) {
        const OrientationSettings& settings = current_->settings;
        const NotebookRow& row = *o.row;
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
        o.declination = model_.At(*row.latitude, series::NormalizeDegrees(*row.longitude), *o.julianDate);
        if (!o.declination) {
            if (row.magAzimuth || row.backSightAzimuth || row.bedDipDirection) {
                const char* reason = series::NoModelReason(*row.latitude, *o.julianDate);
                Say(row, std::string(reason != nullptr ? reason : "no model declination") + ": no corrected row", false);
            }
            return;
        }
        o.declinationSource = model + why;
    }

    const std::vector<NotebookSource>& sources_;
    const NotebookSource* current_ = nullptr;
    NotebookResult& result_;
    std::map<std::string, NameSeen>& samplesSeen_;
    std::map<std::string, NameSeen>& sitesSeen_;
    series::ZoneCache zones_;
    series::ModelDeclinations model_;
};

// A colon list of a controlled column, each word as the vocabulary spells
// it; a word it does not have is left out and said.
std::string ControlledList(const std::string& text, Vocabulary vocabulary, std::string_view column,
                           const NotebookRow& row, NotebookOrienter& orienter) {
    std::vector<std::string> words;
    for (const std::string& word : ColonList(text)) {
        if (const auto known = VocabularyWord(vocabulary, word)) {
            AddUnique(words, std::string(*known));
        } else {
            orienter.Say(row, std::string(column) + " " + series::QuotedShown(word) +
                                  " is not in MagIC's vocabulary: left out", false);
        }
    }
    return Joined(words, ":");
}

}  // namespace

std::string AzimuthText(double degrees) {
    return convert::AnswerText(degrees, convert::FormatSettings{}).toStdString();
}

TableBuilder::SiteRecord& TableBuilder::SiteNamed(const std::string& name, const std::string& location) {
    const auto [at, added] = siteIndex_.try_emplace({location, name}, sites_.size());
    if (added) {
        sites_.push_back({});
        sites_.back().name = name;
        sites_.back().location = location;
    }
    return sites_[at->second];
}

NotebookResult TableBuilder::Add(const Notebook& notebook, const std::string& file, const OrientationSettings& settings) {
    return AddAll({NotebookSource{&notebook, file, settings}});
}

NotebookResult TableBuilder::AddAll(const std::vector<NotebookSource>& sources) {
    NotebookResult result;
    NotebookOrienter orienter(sources, result, samplesSeen_, sitesSeen_);
    const std::vector<Oriented> samples = orienter.Orient();

    for (const Oriented& o : samples) {
        const NotebookRow& row = *o.row;
        if (row.sample.empty() || !o.site || o.leftOut) {
            continue;  // said already: a record needs its sample and site
        }
        orienter.Use(*o.source);
        const OrientationSettings& settings = o.source->settings;
        const std::string& file = o.source->file;
        const std::string& location = o.location;
        const int convention = settings.convention;
        const std::optional<double> bedDip = o.beddingOfAnotherSite ? std::nullopt : row.bedDip;
        const std::optional<double> bedDipDirection = o.beddingOfAnotherSite ? std::nullopt : row.bedDipDirection;
        // The notebook's own method codes, as MagIC spells them.
        std::vector<std::string> own;
        for (const std::string& code : row.methodCodes) {
            if (const auto known = VocabularyWord(Vocabulary::MethodCode, code)) {
                AddUnique(own, std::string(*known));
            } else {
                orienter.Say(row, "method code " + series::QuotedShown(code) + " is not one of MagIC's: left out", false);
            }
        }
        TableRecord common(kSampleColumnCount);
        common[kSample] = row.sample;
        common[kSite] = *o.site;
        common[kTimestamp] = TimestampText(row.date, row.clock, o.hoursToGmt);
        common[kSampleCitations] = kCitation;
        // A sample without its own geology takes its site's (the older site_ columns).
        const auto geology = [&](const std::string& own, const std::string& site, Vocabulary vocabulary,
                                 std::string_view column) {
            return own.empty() && !site.empty()
                       ? ControlledList(site, vocabulary, "site_" + std::string(column), row, orienter)
                       : ControlledList(own, vocabulary, "sample_" + std::string(column), row, orienter);
        };
        common[kSampleClasses] = geology(row.classes, row.siteClasses, Vocabulary::Class, "class");
        common[kSampleTypes] = geology(row.types, row.siteTypes, Vocabulary::Type, "type");
        common[kSampleLithologies] = geology(row.lithologies, row.siteLithologies, Vocabulary::Lithology, "lithology");
        if (row.flag == "g" || row.flag == "b") {
            common[kOrientationQuality] = row.flag;
        } else if (!row.flag.empty()) {
            orienter.Say(row, "sample_orientation_flag " + series::QuotedShown(row.flag) + " is neither g nor b: left out",
                         false);
        }
        if (row.fieldDip) {
            common[kDip] = AzimuthText(LabDip(convention, *row.fieldDip));
        }
        if (bedDip) {
            common[kSampleBedDip] = Shortest(*bedDip);
        }
        // The bedding's dip direction is read on the magnetic compass too.
        if (bedDipDirection) {
            const bool asRead = settings.declination == DeclinationChoice::None || row.bedDirectionTrue;
            const double correction = asRead ? 0.0 : o.declination.value_or(0.0);
            if (asRead || o.declination) {
                common[kSampleBedDipDirection] = AzimuthText(series::NormalizeDegrees(*bedDipDirection + correction));
            }
        }
        if (row.latitude) {
            common[kSampleLat] = Fixed(*row.latitude, 5);
        }
        if (row.longitude) {
            common[kSampleLon] = LongitudeText(*row.longitude);
        }
        if (row.height) {
            common[kSampleHeight] = Shortest(*row.height);
        }
        common[kSampleScientists] = row.participants;

        SampleOrientation oriented;
        oriented.file = file;
        oriented.line = row.line;
        oriented.sample = row.sample;
        oriented.site = *o.site;
        oriented.latitude = row.latitude;
        if (row.longitude) {
            oriented.longitude = series::NormalizeDegrees(*row.longitude);
        }
        if (row.fieldDip) {
            oriented.dip = LabDip(convention, *row.fieldDip);
        }
        oriented.bedDip = bedDip;
        if (!common[kSampleBedDipDirection].empty()) {
            oriented.bedDipDirection = std::stod(common[kSampleBedDipDirection]);
        } else if (bedDipDirection) {
            oriented.beddingUncorrected = true;
        }
        oriented.height = row.height;
        oriented.volume = row.volume;
        // A core its collector flagged badly oriented keeps the flag where the lab reads it.
        oriented.remark = row.flag == "b" ? Joined({"orientation flagged b", row.remark}, "; ") : row.remark;
        oriented.runs = row.runs;
        // The first of the ranked azimuths orients the sample.
        const auto orient = [&oriented](double azimuth, std::string by) {
            if (!oriented.azimuth) {
                oriented.azimuth = azimuth;
                oriented.orientedBy = std::move(by);
            }
        };

        std::vector<TableRecord> records;
        const auto add = [&](const std::string& code, std::optional<double> azimuth, std::optional<double> correction,
                             const std::string& source) {
            TableRecord record = common;
            std::vector<std::string> codes = own;
            codes.push_back(code);
            record[kSampleMethodCodes] = Joined(codes, ":");
            if (azimuth) {
                record[kAzimuth] = AzimuthText(*azimuth);
            }
            if (correction) {
                record[kAzimuthDecCorrection] = AzimuthText(series::SignedDegrees(*correction));
            }
            std::vector<std::string> description{row.description, source};
            description.insert(description.end(), o.remarks.begin(), o.remarks.end());
            record[kSampleDescription] = Joined(description, "; ");
            records.push_back(std::move(record));
        };
        // A disturbed compass's azimuths are kept as read, uncorrected: with
        // the declination added they would still be wrong by the disturbance.
        const bool corrects = settings.declination != DeclinationChoice::None && o.declination && !o.disturbed;
        if (row.magAzimuth) {
            const double lab = LabAzimuth(convention, *row.magAzimuth);
            add("SO-MAG", lab, std::nullopt, {});
            if (corrects) {
                add("SO-CMD-NORTH", series::NormalizeDegrees(lab + *o.declination), o.declination, o.declinationSource);
            }
        }
        if (row.backSightAzimuth) {
            const double lab = LabAzimuth(convention, *row.backSightAzimuth);
            if (settings.declination == DeclinationChoice::None || o.disturbed) {
                add("SO-SIGHT-BACK", lab, std::nullopt, {});
            } else if (corrects) {
                add("SO-SIGHT-BACK:SO-CMD-NORTH", series::NormalizeDegrees(lab + *o.declination), o.declination,
                    o.declinationSource);
            }
        }
        if (o.sunAzimuth) {
            add("SO-SUN", LabAzimuth(convention, *o.sunAzimuth), std::nullopt, {});
        }
        if (row.gpsAzimuth) {
            add("SO-GPS-DIFF", LabAzimuth(convention, *row.gpsAzimuth), std::nullopt, {});
        }
        if (records.empty()) {
            add("SO-NO", std::nullopt, std::nullopt, {});
        }
        // As the rows rank them: sun, corrected magnetic, back-sight, GPS.
        const std::string declinationText =
            o.declination ? " declination " + AzimuthText(series::SignedDegrees(*o.declination)) : std::string();
        const std::string declinationSource = settings.declination == DeclinationChoice::Given ? "given"
                                              : settings.declination == DeclinationChoice::Site &&
                                                      o.declinationSource.find("site's") != std::string::npos
                                                  ? "the site's"
                                                  : "IGRF-14";
        if (o.sunAzimuth) {
            orient(LabAzimuth(convention, *o.sunAzimuth), "sun compass");
        }
        if (row.magAzimuth && settings.declination == DeclinationChoice::None) {
            orient(LabAzimuth(convention, *row.magAzimuth), "magnetic compass, declination corrected already");
        } else if (row.magAzimuth && corrects) {
            orient(series::NormalizeDegrees(LabAzimuth(convention, *row.magAzimuth) + *o.declination),
                   "magnetic compass, " + declinationSource + declinationText);
        }
        if (row.backSightAzimuth && settings.declination == DeclinationChoice::None && !o.disturbed) {
            orient(LabAzimuth(convention, *row.backSightAzimuth), "back-sight, declination corrected already");
        } else if (row.backSightAzimuth && corrects) {
            orient(series::NormalizeDegrees(LabAzimuth(convention, *row.backSightAzimuth) + *o.declination),
                   "back-sight, " + declinationSource + declinationText);
        }
        if (row.gpsAzimuth) {
            orient(LabAzimuth(convention, *row.gpsAzimuth), "GPS");
        }
        orientations_.push_back(std::move(oriented));

        SiteRecord& site = SiteNamed(*o.site, location);
        if (row.latitude && row.longitude) {
            site.latitudes.push_back(*row.latitude);
            site.longitudes.push_back(series::NormalizeDegrees(*row.longitude));
        }
        if (!site.height && row.height) {
            site.height = row.height;
        }
        if (!site.bedDip && bedDip) {
            site.bedDip = bedDip;
            if (!common[kSampleBedDipDirection].empty()) {
                site.bedDipDirection = std::stod(common[kSampleBedDipDirection]);
            }
        }
        for (const TableRecord& r : records) {
            for (const std::string& code : ColonList(r[kSampleMethodCodes])) {
                AddUnique(site.codes, code);
            }
        }
        for (const auto& [list, text] : {std::pair{&site.classes, &common[kSampleClasses]},
                                         std::pair{&site.types, &common[kSampleTypes]},
                                         std::pair{&site.lithologies, &common[kSampleLithologies]}}) {
            for (const std::string& word : ColonList(*text)) {
                AddUnique(*list, word);
            }
        }
        if (site.description.empty()) {
            site.description = row.siteDescription;
        }
        for (TableRecord& r : records) {
            tables_.samples.push_back(std::move(r));
        }
    }
    // Each notebook's messages together, by line.
    const auto order = [&sources](const NotebookMessage& m) {
        return std::find_if(sources.begin(), sources.end(), [&m](const NotebookSource& s) { return s.file == m.file; }) -
               sources.begin();
    };
    std::stable_sort(result.messages.begin(), result.messages.end(),
                     [&order](const NotebookMessage& a, const NotebookMessage& b) {
                         return std::pair(order(a), a.line) < std::pair(order(b), b.line);
                     });
    return result;
}

MagicTables TableBuilder::Tables() const {
    MagicTables tables = tables_;
    struct LocationRecord {
        std::string name;
        std::vector<double> latitudes, longitudes;
        std::vector<std::string> codes, classes, lithologies;
    };
    std::vector<LocationRecord> locations;
    for (const SiteRecord& s : sites_) {
        TableRecord record(kSiteColumnCount);
        record[kSiteName] = s.name;
        record[kSiteLocation] = s.location;
        record[kSiteMethodCodes] = Joined(s.codes, ":");
        record[kSiteCitations] = kCitation;
        record[kSiteClasses] = Joined(s.classes, ":");
        record[kSiteTypes] = Joined(s.types, ":");
        record[kSiteLithologies] = Joined(s.lithologies, ":");
        if (s.bedDip) {
            record[kSiteBedDip] = Shortest(*s.bedDip);
        }
        if (s.bedDipDirection) {
            record[kSiteBedDipDirection] = AzimuthText(*s.bedDipDirection);
        }
        if (!s.latitudes.empty()) {
            double latitude = 0;
            for (const double l : s.latitudes) {
                latitude += l;
            }
            record[kSiteLat] = Fixed(latitude / static_cast<double>(s.latitudes.size()), 5);
            record[kSiteLon] = LongitudeText(series::SummarizeAngles(s.longitudes).mean);
        }
        if (s.height) {
            record[kSiteHeight] = Shortest(*s.height);
        }
        record[kSiteDescription] = s.description;
        tables.sites.push_back(std::move(record));

        auto at = std::find_if(locations.begin(), locations.end(), [&](const LocationRecord& l) { return l.name == s.location; });
        if (at == locations.end()) {
            locations.push_back({s.location, {}, {}, {}, {}, {}});
            at = locations.end() - 1;
        }
        at->latitudes.insert(at->latitudes.end(), s.latitudes.begin(), s.latitudes.end());
        at->longitudes.insert(at->longitudes.end(), s.longitudes.begin(), s.longitudes.end());
        for (const std::string& c : s.codes) {
            AddUnique(at->codes, c);
        }
        for (const std::string& c : s.classes) {
            AddUnique(at->classes, c);
        }
        for (const std::string& c : s.lithologies) {
            AddUnique(at->lithologies, c);
        }
    }
    for (LocationRecord& l : locations) {
        TableRecord record(kLocationColumnCount);
        record[kLocationName] = l.name;
        record[kLocationMethodCodes] = Joined(l.codes, ":");
        record[kLocationCitations] = kCitation;
        record[kLocationClasses] = Joined(l.classes, ":");
        record[kLocationLithologies] = Joined(l.lithologies, ":");
        if (!l.latitudes.empty()) {
            const auto [south, north] = std::minmax_element(l.latitudes.begin(), l.latitudes.end());
            record[kLatS] = Fixed(*south, 5);
            record[kLatN] = Fixed(*north, 5);
            // The shortest arc that holds every longitude: from the end of
            // the widest gap between them round to its start.
            std::vector<double>& lons = l.longitudes;
            std::sort(lons.begin(), lons.end());
            std::size_t gapEnd = 0;  // lons[gapEnd] begins the arc
            double widest = lons.front() + 360.0 - lons.back();
            for (std::size_t i = 1; i < lons.size(); ++i) {
                if (lons[i] - lons[i - 1] > widest) {
                    widest = lons[i] - lons[i - 1];
                    gapEnd = i;
                }
            }
            record[kLonW] = LongitudeText(lons[gapEnd]);
            record[kLonE] = LongitudeText(lons[gapEnd == 0 ? lons.size() - 1 : gapEnd - 1]);
        }
        tables.locations.push_back(std::move(record));
    }
    return tables;
}

}  // namespace magic
