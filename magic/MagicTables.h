#pragma once
// The MagIC data model 3.0 tables a notebook gives: samples, sites and
// locations, each a text file of line 1 "tab \t<table>", line 2 the column
// names and one record a line, tab-delimited.

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace magic {

enum SampleColumn {
    kSample, kSite, kTimestamp, kSampleMethodCodes, kSampleCitations, kSampleClasses, kSampleTypes,
    kSampleLithologies, kOrientationQuality, kAzimuth, kAzimuthDecCorrection, kDip, kSampleBedDip,
    kSampleBedDipDirection, kSampleLat, kSampleLon, kSampleHeight, kSampleScientists, kSampleDescription,
    kSampleColumnCount,
};
inline constexpr std::string_view kSampleColumns[] = {
    "sample", "site", "timestamp", "method_codes", "citations", "geologic_classes", "geologic_types",
    "lithologies", "orientation_quality", "azimuth", "azimuth_dec_correction", "dip", "bed_dip",
    "bed_dip_direction", "lat", "lon", "height", "scientists", "description",
};
static_assert(std::size(kSampleColumns) == kSampleColumnCount);

enum SiteColumn {
    kSiteName, kSiteLocation, kSiteMethodCodes, kSiteCitations, kSiteClasses, kSiteTypes, kSiteLithologies,
    kSiteBedDip, kSiteBedDipDirection, kSiteLat, kSiteLon, kSiteHeight, kSiteAge, kSiteAgeLow, kSiteAgeHigh,
    kSiteAgeUnit, kSiteDescription, kSiteColumnCount,
};
inline constexpr std::string_view kSiteColumns[] = {
    "site", "location", "method_codes", "citations", "geologic_classes", "geologic_types", "lithologies",
    "bed_dip", "bed_dip_direction", "lat", "lon", "height", "age", "age_low", "age_high", "age_unit",
    "description",
};
static_assert(std::size(kSiteColumns) == kSiteColumnCount);

enum LocationColumn {
    kLocationName, kLocationType, kLocationMethodCodes, kLocationCitations, kLocationClasses,
    kLocationLithologies, kLatS, kLatN, kLonW, kLonE, kLocationAge, kLocationAgeLow, kLocationAgeHigh,
    kLocationAgeUnit, kLocationColumnCount,
};
inline constexpr std::string_view kLocationColumns[] = {
    "location", "location_type", "method_codes", "citations", "geologic_classes", "lithologies",
    "lat_s", "lat_n", "lon_w", "lon_e", "age", "age_low", "age_high", "age_unit",
};
static_assert(std::size(kLocationColumns) == kLocationColumnCount);

// One record: a text per column, in the table's column order.
using TableRecord = std::vector<std::string>;

struct MagicTables {
    std::vector<TableRecord> samples, sites, locations;
};

// The table's text: "tab \t<name>", the columns, the records. Tabs and
// line breaks inside a value are written as blanks.
std::string TableText(std::string_view name, std::span<const std::string_view> columns,
                      const std::vector<TableRecord>& records);

// Reads a table's text back (for tests and checks): its name, columns and
// records; empty name when line 1 is not "tab ...".
struct ParsedTable {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> records;
    // The record's value in the named column; empty when there is none.
    std::string Value(std::size_t record, std::string_view column) const;
};
ParsedTable ParseTable(std::string_view text);

}  // namespace magic
