// A field notebook of fixed column names and a fuzzed body, oriented under
// the conventions and declinations an input picks with its first byte:
// never a crash, a usage error only for the header, every table record as
// many fields as its columns, every sample's site in the sites and every
// site's location in the locations.

#include "FuzzSupport.h"

#include "magic/MagicTables.h"
#include "magic/Notebook.h"
#include "magic/NotebookReduction.h"
#include "series/RunErrors.h"

#include <QTimeZone>

#include <set>
#include <string>

namespace {

QString body;  // the input in hand, for a failed check's message

void Require(bool holds, const char* what) { fuzz::Check(holds, what, body); }

// Ends with a line break, so the fuzzed body starts on a row of its own and cannot alter the
// column names.
constexpr const char* kHeader =
    "tab\tFuzz\nsample_name\tsite_name\tdate\tlat\tlong\tmag_azimuth\tfield_dip\tshadow_angle\thhmm\t"
    "bedding_dip_direction\tbedding_dip\tsample_orientation_flag\tmethod_codes\tGPS_Az\tmag_az_bs\t"
    "sample_class\tsample_lithology\tsample_type\tstratigraphic_height\n";

// Goes from locations to sites to samples because each step fills the set of names that the next
// one looks up. The size of a record is checked before its fields are indexed.
void CheckTable(const magic::MagicTables& tables) {
    std::set<std::string> sites, locations;
    for (const magic::TableRecord& r : tables.locations) {
        Require(r.size() == magic::kLocationColumnCount, "a location record of the wrong size");
        locations.insert(r[magic::kLocationName]);
    }
    for (const magic::TableRecord& r : tables.sites) {
        Require(r.size() == magic::kSiteColumnCount, "a site record of the wrong size");
        Require(locations.contains(r[magic::kSiteLocation]), "a site's location is not in the locations");
        sites.insert(r[magic::kSiteName]);
    }
    for (const magic::TableRecord& r : tables.samples) {
        Require(r.size() == magic::kSampleColumnCount, "a sample record of the wrong size");
        Require(sites.contains(r[magic::kSite]), "a sample's site is not in the sites");
        Require(!r[magic::kSampleMethodCodes].empty(), "a sample record without method codes");
    }
    // Written out and parsed back to find values that break the format: a line break inside one
    // would change the record count, a tab the number of fields.
    const std::string text = magic::TableText("samples", magic::kSampleColumns, tables.samples);
    const magic::ParsedTable parsed = magic::ParseTable(text);
    Require(parsed.records.size() == tables.samples.size(), "the samples table reads back another count");
    for (const auto& r : parsed.records) {
        Require(r.size() == magic::kSampleColumnCount, "a value holds a tab or a line break");
    }
}

}  // namespace

// The first byte sets every option and the rest is the notebook body. For 0x5A (90), 90 % 7 is 6,
// which picks convention 8; bit 0x08 picks the naming {4, 2}; (90 >> 4) % 4 is 1, the given
// declination of -12.5; and bit 0x40 picks the Berlin time zone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::uint8_t selector = data[0];
    body = fuzz::TextOf(data + 1, size - 1);
    // Built from pointer and length, so zero bytes in the input stay in the body instead of ending
    // it.
    const std::string notebookText = std::string(kHeader) + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    magic::Notebook notebook;
    try {
        notebook = magic::ReadNotebook(notebookText, "fuzz");
    } catch (const series::UsageError&) {
        // Turns the exception into a failed check that shows the body. Other exception types are
        // not caught here and end the fuzz run themselves.
        Require(false, "a usage error for a body under a good header");
    }
    magic::OrientationSettings settings;
    constexpr int kConventions[] = {1, 2, 3, 4, 5, 6, 8};
    // The remainder is taken of the whole byte, so each convention can still meet every setting of
    // the higher bits.
    settings.convention = kConventions[selector % 7];
    settings.naming = selector & 0x08 ? magic::SampleNaming{4, 2} : magic::SampleNaming{};
    switch ((selector >> 4) % 4) {
    case 0: settings.declination = magic::DeclinationChoice::Model; break;
    case 1: settings.declination = magic::DeclinationChoice::Given; settings.givenDeclination = -12.5; break;
    case 2: settings.declination = magic::DeclinationChoice::None; break;
    default: settings.declination = magic::DeclinationChoice::Site; break;
    }
    if (selector & 0x40) {
        settings.zone = QTimeZone("Europe/Berlin");
    } else {
        // Bit 0x80 counts only when 0x40 is clear; with a named zone it changes nothing here.
        settings.hoursToGmt = selector & 0x80 ? -13.0 : 5.5;
    }
    magic::TableBuilder builder;
    builder.Add(notebook, "fuzz", settings);
    CheckTable(builder.Tables());
    return 0;
}
