#pragma once
// A notebook's samples oriented: the Sun's azimuth of each field arrow with
// the window's answer, the declination (the model's, one given, none, or the
// site's own from its sun and magnetic compasses), each site checked as a
// compass column's sites are, and the MagIC records written for them.

#include "check/SeriesCheck.h"
#include "check/Slips.h"
#include "magic/Conventions.h"
#include "magic/MagicTables.h"
#include "magic/Notebook.h"

#include <QTimeZone>

#include <cstdint>
#include <map>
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

// One notebook of a run, and the settings its rows are oriented by.
struct NotebookSource {
    const Notebook* notebook = nullptr;
    std::string file;  // as messages name it
    OrientationSettings settings;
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
    bool someBad = false;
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

// Where a sample or site name was first written: its row, its location and
// (of a sample) its readings as text, to tell a copy from a contradiction.
struct NameSeen {
    std::string file;
    std::int64_t line = 0;
    std::string location;
    std::string readings;
};

// Collects the records of one or more notebooks; Tables gives them with the
// sites and locations of every sample added.
class TableBuilder {
public:
    // Orients the notebooks' samples, checks each site with its samples of
    // every notebook, and adds their records. A notebook without a location
    // (and no settings.location) must have been refused before. A sample
    // named again with other readings, or a site name already under another
    // location, is an error naming both lines, and the later row is left out;
    // a sample named again with the same readings is written once.
    NotebookResult AddAll(const std::vector<NotebookSource>& sources);
    // AddAll of one notebook; file names it in messages and reports.
    NotebookResult Add(const Notebook& notebook, const std::string& file, const OrientationSettings& settings);

    MagicTables Tables() const;

    // Every sample with a name and a site, in the order added.
    const std::vector<SampleOrientation>& Orientations() const { return orientations_; }

private:
    struct SiteRecord {
        std::string name, location;
        std::vector<double> latitudes, longitudes;
        std::optional<double> height, bedDip, bedDipDirection;
        std::vector<std::string> codes, classes, types, lithologies;
        std::string description;
    };
    SiteRecord& SiteNamed(const std::string& name, const std::string& location);

    MagicTables tables_;
    std::vector<SampleOrientation> orientations_;
    std::vector<SiteRecord> sites_;  // in the order they first appear
    std::map<std::pair<std::string, std::string>, std::size_t> siteIndex_;  // (location, site) to sites_
    // Every sample and site name written, for the contradictions of later rows.
    std::map<std::string, NameSeen> samplesSeen_, sitesSeen_;
};

// A direction with one decimal as the window writes its answer, in
// [0, 360] ("360.0" where the window shows it).
std::string AzimuthText(double degrees);

}  // namespace magic
