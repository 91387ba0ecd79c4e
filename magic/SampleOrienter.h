#pragma once
// A run's notebook rows oriented: each sample's clock offset and moment,
// the Sun's azimuth of its field arrow with the window's answer, the
// contradictions of earlier rows left out, each site checked, and the
// declination each sample is corrected by.

#include "convert/Reading.h"
#include "magic/Notebook.h"
#include "magic/OrientedSamples.h"
#include "magic/RowReadings.h"
#include "series/MagneticModel.h"
#include "series/TimeZones.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace magic {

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
    std::optional<double> modelDeclination;  // IGRF-14 at the place and moment, whatever is used
    std::string declinationSource;  // for the corrected rows' description
    std::vector<std::string> remarks;  // "sun - magnetic 8.4", "compass disturbed: ..."
    // The compass stands out from the site's: its corrected azimuth would be wrong.
    bool disturbed = false;
    std::string rejection;  // why: said at the sample's line after the rows' messages
};

// Orients the rows of a run's notebooks, saying what it finds in result.
class NotebookOrienter {
public:
    NotebookOrienter(const std::vector<NotebookSource>& sources, NotebookResult& result,
                     std::map<std::string, NameSeen>& samplesSeen, std::map<std::string, NameSeen>& sitesSeen)
        : sources_(sources), result_(result), samplesSeen_(samplesSeen), sitesSeen_(sitesSeen) {}

    // Every row of every notebook, in order; result's sites checked.
    std::vector<Oriented> Orient();

    // Whether each site's check is remembered for the next run that
    // remembers them, and taken from the last one where its inputs are the
    // same (an option that changes no reading, such as the declination).
    void RememberSiteChecks(bool remember) { rememberChecks_ = remember; }

    // The notebook whose rows are said next.
    void Use(const NotebookSource& source) { current_ = &source; }

    void Say(const NotebookRow& row, const std::string& text, bool bad) {
        result_.messages.push_back({current_->file, row.line, text, bad});
        result_.someBad = result_.someBad || bad;
    }

private:
    Oriented OrientOne(const NotebookRow& row);
    // The hours to GMT of the row's clock: the option's, the zone's at the
    // row's date and time (noon without a time), or the row's column.
    std::optional<double> OffsetOf(const NotebookRow& row);
    void SolveSun(const NotebookRow& row, Oriented& o);
    // A sample named again, or a site name under a second location: said
    // with the first row's place, and the later row left out. A copy of a
    // sample's row (the same readings) is written once.
    void LeaveOutContradictions(std::vector<Oriented>& samples);
    // Each site's declinations (sun less magnetic azimuth of its samples
    // with both, not flagged b) checked as a compass column's site; the
    // rejected named, and with --declination site the site's mean used
    // where it holds.
    void CheckSites(std::vector<Oriented>& samples);
    void ChooseDeclination(Oriented& o, const series::SeriesReport& report, std::optional<double> siteDeclination);

    const std::vector<NotebookSource>& sources_;
    const NotebookSource* current_ = nullptr;
    NotebookResult& result_;
    std::map<std::string, NameSeen>& samplesSeen_;
    std::map<std::string, NameSeen>& sitesSeen_;
    series::ZoneCache zones_;
    series::ModelDeclinations model_;
    bool rememberChecks_ = false;
};

}  // namespace magic
