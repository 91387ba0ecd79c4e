#pragma once
// What orienting a run's notebooks and site sheets gives: each sample with
// its reading as read and its answers, each site with its check, and the
// messages said on the way. The samples view, --magic and --sam are all
// made from this one result.

#include "check/SeriesCheck.h"
#include "check/SiteDisagreement.h"
#include "check/Slips.h"
#include "convert/TextConversions.h"
#include "magic/Conventions.h"
#include "magic/MagicTables.h"
#include "series/DateForms.h"

#include <QTimeZone>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace magic {

enum class DeclinationChoice {
    Model,  // IGRF-14 at each sample's place and moment
    Given,  // one value for every sample
    None,   // the azimuths are corrected already
    Site,   // the site's mean of sun less magnetic azimuths, where it holds; else the model
};

struct OrientationSettings {
    int convention = 1;
    SampleNaming naming;
    DeclinationChoice declination = DeclinationChoice::Model;
    double givenDeclination = 0;  // degrees east, with Given
    // The clock's offset for every row, when an option gives it: hours added
    // to the clock to give GMT, or a zone whose offset at each date counts.
    std::optional<double> hoursToGmt;
    std::optional<QTimeZone> zone;
    std::optional<std::string> location;  // instead of the notebook's
    series::RejectionRule rule{true, 3.0, series::kDeclinationToleranceDegrees};
    series::OffsetSource offsetSource = series::OffsetSource::HoursToGmt;  // the name a slip is given
    // How the file's dial reading becomes the window's reading: a notebook's
    // shadow_angle + 270, a lab site sheet's + 180 (its rows hold the sheet's
    // reading - 90, so both are row + 270 in the window's terms).
    series::DialOffset dial{270.0};
    // The dial's degrees run clockwise: each reading r is read as 360 - r
    // before anything else.
    bool clockwiseDial = false;
};

// A site's declination from its own compasses is used when at least this
// many samples with both azimuths (not flagged b) are used by the check,
// their declinations have a mean, none is capped, no slip is named, and
// their sd is at most kAgreeingSdDegrees.
inline constexpr std::size_t kLeastSiteSamples = 3;
inline constexpr double kAgreeingSdDegrees = 3.0;

struct NotebookMessage {
    std::string file;       // the notebook as messages name it
    std::int64_t line = 0;  // 0: of the file
    std::string text;
    bool bad = false;  // a row with a bad cell: the exit status is 1
};

struct Notebook;

// One notebook of a run, and the settings its rows are oriented by.
struct NotebookSource {
    const Notebook* notebook = nullptr;
    std::string file;  // as messages name it
    OrientationSettings settings;
};

// How a sample is oriented, as the lab's measuring software takes it: the
// lab arrow of the first of its MagIC rows in the order sun, corrected
// magnetic, back-sight, GPS (with --declination none the magnetic as read),
// and its bedding corrected as its azimuths are.
struct SampleOrientation {
    std::string file;  // as messages name it
    std::int64_t line = 0;
    std::string sample, site;
    std::optional<double> latitude, longitude;  // degrees, longitude east in [0, 360)
    std::optional<double> azimuth, dip;         // the lab arrow, degrees; none: nothing orients it
    std::string orientedBy;                     // "sun compass", "magnetic compass, IGRF-14 declination 8.1", ...
    std::optional<double> bedDipDirection, bedDip;  // none: no bedding
    bool beddingUncorrected = false;  // a dip direction that no declination could correct
    std::optional<double> height;     // stratigraphic
    std::optional<double> volume;
    std::string remark;
    std::vector<std::string> runs;
};

// One row of a notebook or sheet as oriented: the reading as read, the
// answers, and what --magic writes of it.
struct OrientedSample {
    std::string file;  // as messages name it
    std::int64_t line = 0;
    std::string location;  // the option's or the notebook's
    std::string site;      // empty: the row names none and its name gives none (said)
    std::string sample;    // empty: the row names none
    std::size_t siteIndex = 0;  // into NotebookResult::sites, where the site was checked
    bool checked = false;       // the site was checked (siteIndex holds)

    // The reading as read: the dial's shadow angle as the file has it
    // (before a clockwise dial is turned), the clock and its offset, the
    // place, the magnetic azimuth and the field dip, the bedding.
    std::optional<double> shadowAngle;
    std::optional<convert::ClockTime> clock;
    std::optional<series::CalendarDate> date;
    std::optional<double> hoursToGmt;  // as used: the option's, the zone's or the row's
    std::optional<double> latitude, longitude;
    std::optional<double> magAzimuth, fieldDip;
    std::optional<double> bedDipDirection, bedDip;

    // The answers, degrees: the field arrow's azimuth by the Sun (the
    // window's answer, unrounded: AzimuthText shows it), the magnetic azimuth
    // with the declination added (none where the records leave it
    // uncorrected), sun less magnetic in (-180, 180], the declination used
    // and the model's at the sample's place and moment.
    std::optional<double> sunAzimuth;
    std::optional<double> correctedMagAzimuth;
    std::optional<double> sunLessMagnetic;
    std::optional<double> declination;
    std::optional<double> modelDeclination;
    // The compass stands out from its site's: its corrected azimuth would be wrong.
    bool disturbed = false;
    // A contradiction of an earlier row (or a copy of one): nothing written.
    bool leftOut = false;

    // What orients it in the lab (the first of its MagIC rows), where it
    // has records: orientation->orientedBy says which.
    std::optional<SampleOrientation> orientation;
    // Its samples.txt rows, as --magic writes them before any merge, kept
    // as the cells they share and the few each has alone (a whole row is
    // some forty cells): Records() gives them whole.
    TableRecord commonRecord;
    struct RecordCells {
        std::string methodCodes, azimuth, azimuthCorrection, description;
    };
    std::vector<RecordCells> recordCells;
    std::vector<TableRecord> Records() const;
    void AppendRecords(std::vector<TableRecord>& records) const;
    // The messages of its line, in the order said; a disturbed compass's
    // rejection last, as the command says it after the rows' messages.
    std::vector<NotebookMessage> messages;
};

// A site as checked: its samples and the disagreement with the model, where
// there is one.
struct OrientedSite {
    std::string location, name;
    std::vector<std::size_t> samples;  // into NotebookResult::samples, in order
    std::optional<series::SiteDisagreement> disagreement;
    // The disagreement as --summary and the command's messages say it,
    // naming --shadow-dial where a dial read the other way round explains
    // the site; empty without a disagreement.
    std::string disagreementText;
};

struct NotebookResult {
    // In the order of the notebooks, each one's by line.
    std::vector<NotebookMessage> messages;
    // Each site's check of its declinations, in the order sites first
    // appear: one site (location and name) whatever notebooks its samples
    // are in. A site of several notebooks has their names, "a.txt; b.txt",
    // as its file.
    std::vector<series::SeriesReport> sites;
    // Of each site, the notebook of its first sample and of each of its
    // report's points.
    struct SiteFiles {
        std::string first;
        std::vector<std::string> ofPoints;
    };
    std::vector<SiteFiles> siteFiles;
    // Of each site (the same order), its samples and its disagreement.
    std::vector<OrientedSite> siteSamples;
    // Every row of every notebook, in the order of the notebooks and lines.
    std::vector<OrientedSample> samples;
    bool someBad = false;
};

}  // namespace magic
