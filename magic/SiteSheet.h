#pragma once
// The site sheet of the open lab tool that writes magnetometer localities:
// a CSV file whose first rows name the site (site_id, site_name, site_lat,
// site_long, site_elevation, each with its value in the second cell), then
// a row of sample column names and one row a sample. Read into the rows a
// notebook has, so that its samples are oriented as a notebook's are.

#include "magic/Notebook.h"

#include <string>
#include <string_view>

namespace magic {

// Whether a file beginning with start is such a sheet: within its first
// eight records a site_id row and then a row that begins with sample_name.
bool LooksLikeSiteSheet(std::string_view start);

// The sheet in text (its whole file) as a notebook of one site: each sample
// named site_id + sample_name as the lab tool names its files, at the
// site's place, with the sheet's conventions turned into the notebook's
// (orientation convention 1):
// - a core strike is the lab arrow's azimuth + 90, so magnetic_core_strike
//   - 90 is the magnetic azimuth, and the sun's core strike, the Sun's
//   azimuth + 180 + shadow_angle, is a notebook's shadow_angle less 90;
// - core_dip is the notebook's field_dip (the lab arrow plunges -core_dip);
// - GMT_offset is the hours to subtract from the clock to get GMT
//   (fractions read exactly), so hours to GMT are minus it;
// - bedding_strike is right-hand: its dip direction is strike + 90, true
//   north when correct_bedding_using_local_dec is "no"; blank bedding is
//   strike 90, dip 0;
// - mass, comment and runs (measurement lines split at ";") kept.
// The tool's calculated columns are ignored. Throws series::UsageError for
// a sheet without site_id, site_lat, site_long or sample_name; a bad cell
// is a problem of its row.
Notebook ReadSiteSheet(std::string_view text, const std::string& name);

}  // namespace magic
