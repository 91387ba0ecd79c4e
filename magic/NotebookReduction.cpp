/*
 * Turns oriented notebook rows into MagIC sample, site and location records, and into the
 * orientations a lab starts its measurements from. AddAll has the NotebookOrienter work out each
 * row's azimuths and declination, copies the outcome into an OrientedSample, and for a sample with
 * a name and a site that is not left out builds its record cells, its lab orientation and its
 * share of the site's record. Sites accumulate in the TableBuilder over successive calls, and
 * Tables then derives the site and location records from them. Words outside the controlled
 * vocabularies are reported through the orienter, so messages are sorted and handed to their
 * samples only once every record is built.
 */
#include "magic/NotebookReduction.h"

#include "check/CircularStats.h"
#include "convert/AnswerText.h"
#include "magic/RowReadings.h"
#include "magic/SampleOrienter.h"
#include "magic/Vocabularies.h"
#include "series/MagneticModel.h"
#include "series/SafeText.h"

#include <algorithm>
#include <map>

namespace magic {
namespace {

// Fills the citations cell of sample, site and location records alike.
constexpr const char* kCitation = "This study";

// A colon list of a controlled column, each word as the vocabulary spells
// it; a word it does not have is left out and said.
std::string ControlledList(const std::string& text, Vocabulary vocabulary, std::string_view column,
                           const NotebookRow& row, NotebookOrienter& orienter) {
    // Uniqueness is tested on the vocabulary's spelling, not the typed one, so two typed forms of
    // one word end as a single entry.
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

// A sample as read and oriented, before its records are written.
OrientedSample SampleOf(const Oriented& o) {
    const NotebookRow& row = *o.row;
    OrientedSample sample;
    sample.file = o.source->file;
    sample.line = row.line;
    sample.location = o.location;
    sample.site = o.site.value_or(std::string());
    sample.sample = row.sample;
    sample.shadowAngle = row.shadowAngle;
    sample.clock = row.clock;
    sample.date = row.date;
    sample.hoursToGmt = o.hoursToGmt;
    sample.latitude = row.latitude;
    sample.longitude = row.longitude;
    sample.magAzimuth = row.magAzimuth;
    sample.fieldDip = row.fieldDip;
    // CommonRecord and AddToSite take the bedding from this sample, so leaving it empty here keeps
    // another site's bedding out of both the sample's cells and the site's record.
    if (!o.beddingOfAnotherSite) {
        sample.bedDipDirection = row.bedDipDirection;
        sample.bedDip = row.bedDip;
    }
    sample.sunAzimuth = o.sunAzimuth;
    if (o.sunAzimuth && row.magAzimuth) {
        // The plain difference can run past a half turn: sun 5 less magnetic 355 is -350, though
        // the two directions lie only 10 degrees apart. Hence the signed form.
        sample.sunLessMagnetic = series::SignedDegrees(*o.sunAzimuth - *row.magAzimuth);
    }
    sample.declination = o.declination;
    sample.modelDeclination = o.modelDeclination;
    sample.disturbed = o.disturbed;
    sample.leftOut = o.leftOut;
    return sample;
}

// Each sample's messages (those of its file and line, then why its compass
// was rejected, as the command says it after them) and its site.
void GiveEachItsOwn(NotebookResult& result, const std::vector<std::string>& rejections) {
    // Line numbers repeat from one notebook to the next, so the file is part of the key. If two
    // samples share a file and line, the first one gets the messages. A message about a line
    // without a sample, such as a header line, finds no entry and stays only in the result's
    // overall list.
    std::map<std::pair<std::string, std::int64_t>, std::size_t> byLine;
    for (std::size_t i = 0; i < result.samples.size(); ++i) {
        byLine.try_emplace({result.samples[i].file, result.samples[i].line}, i);
    }
    for (const NotebookMessage& m : result.messages) {
        if (const auto at = byLine.find({m.file, m.line}); at != byLine.end()) {
            result.samples[at->second].messages.push_back(m);
        }
    }
    for (std::size_t s = 0; s < result.siteSamples.size(); ++s) {
        // These are indexes into result.samples, which holds one entry for each oriented row in
        // the orienter's order, left-out rows included. Skipping a row there would shift every
        // index here.
        for (const std::size_t i : result.siteSamples[s].samples) {
            result.samples[i].siteIndex = s;
            result.samples[i].checked = true;
        }
    }
    for (std::size_t i = 0; i < result.samples.size(); ++i) {
        // rejections runs parallel to result.samples, with an empty text for a sample that was not
        // rejected. The reason is added to the sample's own messages but not to result.messages.
        if (!rejections[i].empty()) {
            result.samples[i].messages.push_back({result.samples[i].file, result.samples[i].line, rejections[i], false});
        }
    }
}

// Whether the sample's magnetic azimuths are corrected by its declination:
// a disturbed compass's are kept as read, uncorrected, for with the
// declination added they would still be wrong by the disturbance.
bool Corrects(const Oriented& o) {
    // A true result also means that o.declination holds a value; callers dereference it on the
    // strength of this test alone.
    return o.source->settings.declination != DeclinationChoice::None && o.declination && !o.disturbed;
}

// The cells every record of the sample has; own gets the notebook's own
// method codes, as MagIC spells them. Words the vocabularies do not have
// are said and left out.
TableRecord CommonRecord(const Oriented& o, const OrientedSample& out, std::vector<std::string>& own,
                         NotebookOrienter& orienter) {
    const NotebookRow& row = *o.row;
    const OrientationSettings& settings = o.source->settings;
    const int convention = settings.convention;
    // Bedding carried down from another site's row is not this one's (SampleOf left it out).
    const std::optional<double>& bedDip = out.bedDip;
    const std::optional<double>& bedDipDirection = out.bedDipDirection;
    // The accepted codes go to own rather than into the common record, because the method codes
    // cell differs between the records of one sample.
    for (const std::string& code : row.methodCodes) {
        if (const auto known = VocabularyWord(Vocabulary::MethodCode, code)) {
            AddUnique(own, std::string(*known));
        } else {
            orienter.Say(row, "method code " + series::QuotedShown(code) + " is not one of MagIC's: left out", false);
        }
    }
    TableRecord common(kSampleColumnCount);
    common[kSample] = row.sample;
    // The site must be present here; AddAll calls AddRecords only for samples that have one.
    common[kSite] = *o.site;
    common[kTimestamp] = TimestampText(row.date, row.clock, o.hoursToGmt);
    common[kSampleCitations] = kCitation;
    // A sample without its own geology takes its site's (the older site_ columns).
    const auto geology = [&](const std::string& own, const std::string& site, Vocabulary vocabulary,
                             std::string_view column) {
        // The choice is made on the typed text, before the vocabulary is consulted. A sample whose
        // own list holds only unknown words therefore ends with an empty cell and does not fall
        // back to its site's list. The prefix makes a message name the column the word came from.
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
        // Three outcomes: a direction that needs no correction is written as read; one with a
        // known declination is corrected, so 350 with a declination of 15 gives 365 and is written
        // as 5; one that needs a declination nobody could supply leaves the cell empty.
        // OrientationOf recognises that last case by the empty cell.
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
    return common;
}

// The cells of a record for each azimuth the sample has (SO-NO without
// one); the rest of each record is the sample's common one.
std::vector<OrientedSample::RecordCells> SampleRecordCells(const Oriented& o, const std::vector<std::string>& own) {
    const NotebookRow& row = *o.row;
    const OrientationSettings& settings = o.source->settings;
    const int convention = settings.convention;
    const bool corrects = Corrects(o);
    std::vector<OrientedSample::RecordCells> records;
    const std::string ownCodes = Joined(own, ":");
    const auto add = [&](const std::string& code, std::optional<double> azimuth, std::optional<double> correction,
                         const std::string& source) {
        // The reference stays good because nothing else is appended to records before this call of
        // add ends.
        OrientedSample::RecordCells& record = records.emplace_back();
        // The notebook's codes come first and the orientation code last, for example
        // "FS-FD:SO-MAG".
        record.methodCodes = ownCodes.empty() ? code : ownCodes + ":" + code;
        if (azimuth) {
            record.azimuth = AzimuthText(*azimuth);
        }
        if (correction) {
            record.azimuthCorrection = AzimuthText(series::SignedDegrees(*correction));
        }
        std::vector<std::string> description{row.description, source};
        description.insert(description.end(), o.remarks.begin(), o.remarks.end());
        record.description = Joined(description, "; ");
    };
    // The azimuth as read gets a record whether or not it can be corrected; the corrected one is
    // an additional record. A lab azimuth of 350 with a declination of 15 gives SO-MAG 350 and
    // SO-CMD-NORTH 5, the latter with 15 as its correction.
    if (row.magAzimuth) {
        const double lab = LabAzimuth(convention, *row.magAzimuth);
        add("SO-MAG", lab, std::nullopt, {});
        if (corrects) {
            add("SO-CMD-NORTH", series::NormalizeDegrees(lab + *o.declination), o.declination, o.declinationSource);
        }
    }
    if (row.backSightAzimuth) {
        const double lab = LabAzimuth(convention, *row.backSightAzimuth);
        // Unlike the magnetic azimuth, a back-sight gets at most one record: as read when no
        // correction is asked for or the compass was disturbed, otherwise corrected. If a
        // correction is wanted but no declination is known, neither branch applies and the
        // back-sight is left without a record.
        if (settings.declination == DeclinationChoice::None || o.disturbed) {
            add("SO-SIGHT-BACK", lab, std::nullopt, {});
        } else if (corrects) {
            add("SO-SIGHT-BACK:SO-CMD-NORTH", series::NormalizeDegrees(lab + *o.declination), o.declination,
                o.declinationSource);
        }
    }
    // Sun and GPS azimuths do not come from the compass needle, so no declination is added to
    // them.
    if (o.sunAzimuth) {
        add("SO-SUN", LabAzimuth(convention, *o.sunAzimuth), std::nullopt, {});
    }
    if (row.gpsAzimuth) {
        add("SO-GPS-DIFF", LabAzimuth(convention, *row.gpsAzimuth), std::nullopt, {});
    }
    // Guarantees at least one record, so a sample without a usable azimuth still appears in the
    // table with its place, geology and bedding. It also catches a sample whose only azimuth is a
    // back-sight that could not be corrected.
    if (records.empty()) {
        add("SO-NO", std::nullopt, std::nullopt, {});
    }
    return records;
}

// How the lab orients the sample: the first of its rows as they rank them,
// sun, corrected magnetic, back-sight, GPS.
SampleOrientation OrientationOf(const Oriented& o, const TableRecord& common) {
    const NotebookRow& row = *o.row;
    const OrientationSettings& settings = o.source->settings;
    const int convention = settings.convention;
    const bool corrects = Corrects(o);
    const std::optional<double> bedDirection = o.beddingOfAnotherSite ? std::nullopt : row.bedDipDirection;
    SampleOrientation oriented;
    oriented.file = o.source->file;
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
    oriented.bedDip = o.beddingOfAnotherSite ? std::nullopt : row.bedDip;
    // The direction is read back from the cell's text, so the lab gets the same rounded figure as
    // the table. An empty cell beside a direction that was read means the declination was missing;
    // the flag records that instead of passing on the uncorrected value.
    if (!common[kSampleBedDipDirection].empty()) {
        oriented.bedDipDirection = std::stod(common[kSampleBedDipDirection]);
    } else if (bedDirection) {
        oriented.beddingUncorrected = true;
    }
    oriented.height = row.height;
    oriented.volume = row.volume;
    // A core its collector flagged badly oriented keeps the flag where the lab reads it.
    oriented.remark = row.flag == "b" ? Joined({"orientation flagged b", row.remark}, "; ") : row.remark;
    oriented.runs = row.runs;
    // The first of the ranked azimuths orients the sample.
    const auto orient = [&oriented](double azimuth, std::string by) {
        // Later calls change nothing once an azimuth is set, so the order of the calls below is
        // the ranking. Moving one of them changes which instrument orients the sample.
        if (!oriented.azimuth) {
            oriented.azimuth = azimuth;
            oriented.orientedBy = std::move(by);
        }
    };

    const std::string declinationText =
        o.declination ? " declination " + AzimuthText(series::SignedDegrees(*o.declination)) : std::string();
    // With the site choice, the orienter's source text decides: unless it mentions "site's", the
    // declination is credited to the model. The value computed here for an uncorrected sample is
    // never used, since only the branches guarded by corrects put it into a text.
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
    return oriented;
}

}  // namespace

std::string AzimuthText(double degrees) {
    std::string text;
    convert::AppendAnswerText(text, degrees, ".");  // the window's answer with its default separator
    return text;
}

void OrientedSample::AppendRecords(std::vector<TableRecord>& records) const {
    // Each record starts as a copy of the common one, and the four cells that depend on the
    // azimuth are then set. CommonRecord leaves those four empty, so they must be filled here even
    // when their text is empty.
    for (const RecordCells& cells : recordCells) {
        TableRecord& record = records.emplace_back(commonRecord);
        record[kSampleMethodCodes] = cells.methodCodes;
        record[kAzimuth] = cells.azimuth;
        record[kAzimuthDecCorrection] = cells.azimuthCorrection;
        record[kSampleDescription] = cells.description;
    }
}

std::vector<TableRecord> OrientedSample::Records() const {
    std::vector<TableRecord> records;
    records.reserve(recordCells.size());
    AppendRecords(records);
    return records;
}

TableBuilder::SiteRecord& TableBuilder::SiteNamed(const std::string& name, const std::string& location) {
    // The location is part of the key, so sites of the same name at two locations stay apart. The
    // map holds positions rather than pointers, which remain valid as sites_ grows. The size
    // passed in is the position a new site is about to take, so the push_back must follow at once
    // when the key was added.
    const auto [at, added] = siteIndex_.try_emplace({location, name}, sites_.size());
    if (added) {
        sites_.push_back({});
        sites_.back().name = name;
        sites_.back().location = location;
    }
    return sites_[at->second];
}

NotebookResult TableBuilder::Add(const Notebook& notebook, const std::string& file, const OrientationSettings& settings) {
    // Only the notebook's address is passed on, so the notebook has to outlive this call.
    return AddAll({NotebookSource{&notebook, file, settings}});
}

// The sample's records, its orientation for the lab, and what its site
// takes of it.
void TableBuilder::AddRecords(const Oriented& o, NotebookOrienter& orienter, OrientedSample& out) {
    const NotebookRow& row = *o.row;
    // Say is given a row but not its file, so the orienter is told the source before CommonRecord
    // can report anything about the row.
    orienter.Use(*o.source);
    if (row.magAzimuth && o.source->settings.declination == DeclinationChoice::None) {
        out.correctedMagAzimuth = row.magAzimuth;  // corrected already
    } else if (row.magAzimuth && Corrects(o)) {
        // This stays in the field's terms: LabAzimuth is not applied, unlike in the records. A
        // reading of 350 with a declination of 15 is kept as 5 whatever the orientation
        // convention.
        out.correctedMagAzimuth = series::NormalizeDegrees(*row.magAzimuth + *o.declination);
    }
    std::vector<std::string> own;
    // The order matters: CommonRecord fills own, which SampleRecordCells puts in front of each
    // code, and OrientationOf reads the bedding direction from the finished common record.
    out.commonRecord = CommonRecord(o, out, own, orienter);
    out.recordCells = SampleRecordCells(o, own);
    out.orientation = OrientationOf(o, out.commonRecord);
    if (keepOrientations_) {
        orientations_.push_back(*out.orientation);
    }
    AddToSite(o, out);
    // With this off, the cells still stay on the sample, and Records can build its rows on demand.
    if (keepSampleRecords_) {
        out.AppendRecords(tables_.samples);
    }
}

// The site's record takes the sample's place, height, bedding, codes and geology.
void TableBuilder::AddToSite(const Oriented& o, const OrientedSample& out) {
    const TableRecord& common = out.commonRecord;
    const NotebookRow& row = *o.row;
    const std::optional<double>& bedDip = out.bedDip;
    SiteRecord& site = SiteNamed(*o.site, o.location);
    // Both coordinates are added or neither, so the two lists keep equal lengths. Tables relies on
    // that when it tests only the latitudes for being empty. Longitudes are normalized because
    // they may be typed as negative west values, and the location's bounds need a single range.
    if (row.latitude && row.longitude) {
        site.latitudes.push_back(*row.latitude);
        site.longitudes.push_back(series::NormalizeDegrees(*row.longitude));
    }
    // The first sample with a height sets the site's; later samples do not change or average it.
    if (!site.height && row.height) {
        site.height = row.height;
    }
    // Dip and direction come from the same sample, so the site never pairs one sample's dip with
    // another's direction. If the first dip of 30 has no direction and a later sample has 32
    // toward 120, the site keeps 30 and no direction.
    if (!site.bedDip && bedDip) {
        site.bedDip = bedDip;
        if (!common[kSampleBedDipDirection].empty()) {
            site.bedDipDirection = std::stod(common[kSampleBedDipDirection]);
        }
    }
    for (const OrientedSample::RecordCells& r : out.recordCells) {
        // A record's codes are themselves a colon list, so they are split again before being
        // gathered; otherwise "FS-FD:SO-MAG" would count as one code.
        for (const std::string& code : ColonList(r.methodCodes)) {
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
    // Keeps the first description that is not empty.
    if (site.description.empty()) {
        site.description = row.siteDescription;
    }
}

NotebookResult TableBuilder::AddAll(const std::vector<NotebookSource>& sources) {
    NotebookResult result;
    // samplesSeen_ and sitesSeen_ belong to the builder, so what the orienter is given carries
    // over from one AddAll to the next.
    NotebookOrienter orienter(sources, result, samplesSeen_, sitesSeen_);
    orienter.RememberSiteChecks(rememberSiteChecks_);
    const std::vector<Oriented> samples = orienter.Orient();

    result.samples.reserve(samples.size());
    if (keepOrientations_) {
        orientations_.reserve(orientations_.size() + samples.size());
    }
    for (const Oriented& o : samples) {
        // Every row is kept in the result, even one that gets no records, so that positions here
        // match those in samples.
        result.samples.push_back(SampleOf(o));
        if (!o.row->sample.empty() && o.site && !o.leftOut) {
            AddRecords(o, orienter, result.samples.back());
        }  // else said already: a record needs its sample and site
    }
    // Each notebook's messages together, by line.
    const auto order = [&sources](const NotebookMessage& m) {
        return std::find_if(sources.begin(), sources.end(), [&m](const NotebookSource& s) { return s.file == m.file; }) -
               sources.begin();
    };
    // A stable sort keeps several messages about one line in the order they were said.
    std::stable_sort(result.messages.begin(), result.messages.end(),
                     [&order](const NotebookMessage& a, const NotebookMessage& b) {
                         return std::pair(order(a), a.line) < std::pair(order(b), b.line);
                     });
    std::vector<std::string> rejections;
    rejections.reserve(samples.size());
    for (const Oriented& o : samples) {
        rejections.push_back(o.rejection);
    }
    GiveEachItsOwn(result, rejections);
    return result;
}

MagicTables TableBuilder::Tables() const {
    // Working on a copy leaves the builder unchanged, so this can be called, more samples added,
    // and called again without site or location records doubling.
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
        // Latitudes can be averaged plainly, but longitudes need an angular mean: for 359 and 1
        // the plain average is 180, on the far side of the globe.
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

        // Locations keep the order in which their first site appeared.
        auto at = std::find_if(locations.begin(), locations.end(), [&](const LocationRecord& l) { return l.name == s.location; });
        if (at == locations.end()) {
            locations.push_back({s.location, {}, {}, {}, {}, {}});
            at = locations.end() - 1;
        }
        // The location gets each sample's position rather than the site's mean, so its bounds take
        // in every located sample.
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
            // The lists are filled in pairs, so longitudes exist whenever latitudes do, and front
            // and back are valid. Sorting makes neighbours adjacent, which the gap search needs.
            std::sort(lons.begin(), lons.end());
            std::size_t gapEnd = 0;  // lons[gapEnd] begins the arc
            // Starts with the gap that runs through north-zero longitude, from the last value
            // round to the first. For 10, 350 and 355 it is 15, but the gap from 10 to 350 is 340,
            // so the arc begins at 350 and ends at 10. For 20 and 30 this first gap, 350, stays
            // the widest and the arc runs from 20 to 30.
            double widest = lons.front() + 360.0 - lons.back();
            for (std::size_t i = 1; i < lons.size(); ++i) {
                if (lons[i] - lons[i - 1] > widest) {
                    widest = lons[i] - lons[i - 1];
                    gapEnd = i;
                }
            }
            record[kLonW] = LongitudeText(lons[gapEnd]);
            // The arc ends at the value just before the widest gap, which is the last one when the
            // arc starts at the first. A single longitude is therefore both west and east bound.
            record[kLonE] = LongitudeText(lons[gapEnd == 0 ? lons.size() - 1 : gapEnd - 1]);
        }
        tables.locations.push_back(std::move(record));
    }
    return tables;
}

}  // namespace magic
