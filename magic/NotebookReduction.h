#pragma once
// The MagIC records of a run's notebooks: each sample oriented (see
// magic/SampleOrienter.h: the Sun's azimuth of each field arrow with the
// window's answer, the declination, each site checked as a compass column's
// sites are) and its rows written, with its site's and location's.

#include "magic/MagicTables.h"
#include "magic/Notebook.h"
#include "magic/OrientedSamples.h"
#include "magic/RowReadings.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace magic {

struct Oriented;
class NotebookOrienter;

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
    // Whether Tables() is to give the samples' records too (it does unless
    // told otherwise); a run that writes no table leaves them to the result.
    void KeepSampleRecords(bool keep) { keepSampleRecords_ = keep; }
    // Whether each site's check is remembered for the next builder that
    // remembers them, and taken from the last such one where the site's
    // readings and rule are the same (see NotebookOrienter).
    void RememberSiteChecks(bool remember) { rememberSiteChecks_ = remember; }

    // Every sample with a name and a site, in the order added (none when
    // told not to keep them: a run that writes no .sam file reads each
    // sample's own orientation in the result).
    const std::vector<SampleOrientation>& Orientations() const { return orientations_; }
    void KeepOrientations(bool keep) { keepOrientations_ = keep; }

private:
    struct SiteRecord {
        std::string name, location;
        std::vector<double> latitudes, longitudes;
        std::optional<double> height, bedDip, bedDipDirection;
        std::vector<std::string> codes, classes, types, lithologies;
        std::string description;
    };
    SiteRecord& SiteNamed(const std::string& name, const std::string& location);
    void AddRecords(const Oriented& o, NotebookOrienter& orienter, OrientedSample& out);
    void AddToSite(const Oriented& o, const OrientedSample& out);

    MagicTables tables_;
    bool keepSampleRecords_ = true;
    bool rememberSiteChecks_ = false;
    bool keepOrientations_ = true;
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
