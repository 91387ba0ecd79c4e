#pragma once
// Localities as the magnetometer's software and its viewer read them (the
// CIT format): a folder named as the site holding SITE.sam (a comment
// line, the latitude, longitude and declination, then one sample file name
// a line) and one file per sample, whose line 1 is the locality id (4
// characters), the sample id (9) and a comment, and whose line 2 is the
// stratigraphic level (a blank and 6 characters), the core-plate strike
// and dip, the bedding strike and dip and the volume or mass (each a blank
// and 5 characters, one decimal). Later lines are the measurements the
// magnetometer appends; lines end in CRLF.

#include "magic/NotebookReduction.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace magic {

inline constexpr std::size_t kLocalityIdWidth = 4;
inline constexpr std::size_t kSampleIdWidth = 9;
inline constexpr std::size_t kCommentWidth = 255;

struct SamSample {
    std::string file;  // the sample file's name: the sample's
    std::string id;    // in line 1: the name less the site's name before it
    std::string comment;
    double level = 0;                     // stratigraphic
    double coreStrike = 0, coreDip = 0;   // the core plate: the lab arrow's azimuth + 90, minus its dip
    double bedStrike = 90, bedDip = 0;    // right-hand rule: the dip direction - 90
    double volume = 1.0;
    std::vector<std::string> runs;  // measurement lines a new file starts with
    std::string input;              // where it came from, for messages
    std::int64_t line = 0;
};

struct SamLocality {
    std::string site;     // the folder's name and the .sam file's
    std::string comment;  // the site's description, or its name
    double latitude = 0, longitude = 0;  // the samples' mean; longitude east in [0, 360)
    double declination = 0;  // 0: the strikes are corrected already
    std::vector<SamSample> samples;
    std::string input;  // of its first sample
    std::int64_t line = 0;
};

struct SamMessage {
    std::string input;
    std::int64_t line = 0;
    std::string text;
};

struct SamLocalities {
    std::vector<SamLocality> localities;  // in the order sites first appear
    std::vector<SamMessage> leftOut;      // samples nothing orients, each named
    std::vector<SamMessage> errors;       // names and values that do not fit: nothing may be written
};

// The localities of the oriented samples; siteDescriptions gives a site's
// comment line where the notebook or sheet has one.
SamLocalities BuildLocalities(std::span<const SampleOrientation> samples,
                              const std::vector<std::pair<std::string, std::string>>& siteDescriptions);

// Whether name can be a file's name in the locality folder as it is: not
// empty, ".", ".." or past 255 bytes, no "/", NUL or control character,
// no leading "-". why says what is wrong.
bool IsPlainFileName(std::string_view name, std::string& why);

// A SITE.sam there before, read as the readers read it (a UTF-8 byte-order
// mark dropped, as a site sheet's is).
struct SamFileBefore {
    std::string format;       // "CIT" (or 2G, APP, JRA) when its first line is one
    std::string description;  // its comment line
    std::optional<double> declination;  // nullopt: its place line does not read as one
    // What its place line has after the declination (a fold axis, a mean
    // bedding), as it was, when the declination reads.
    std::string afterDeclination;
    std::vector<std::string> sampleLines;  // as they were, blank lines left out
};
SamFileBefore ReadSamFile(std::string_view text);

// The samples a SITE.sam there before lists (the first word of each sample
// line) that written does not hold.
std::vector<std::string> SamplesListedApart(const SamFileBefore& before, const std::vector<std::string>& written);

// Whether name can be held as it is by the lab's other computers (the
// magnetometer's Windows computer, a FAT stick, an SMB share) and fits the
// fixed columns character for byte: printable ASCII only, none of
// < > : " \ | ? *, no trailing dot or blank, and no name Windows keeps for
// a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with or without
// an extension). why says what is wrong.
bool IsPortableFileName(std::string_view name, std::string& why);

// A name as Windows, FAT and SMB compare names: ASCII letter case aside.
std::string FoldedName(std::string_view name);

// SITE.sam. before: the file this replaces, whose format line,
// description and fields after the declination are kept, and whose sample
// lines naming other samples are kept after the new ones.
std::string SamFileText(const SamLocality& locality, std::string_view before = {});

// The sample file: lines 1 and 2, then every byte of before from its third
// line on (the measurements), or with no file before, the runs.
std::string SampleFileText(const SamLocality& locality, const SamSample& sample,
                           const std::optional<std::string>& before);

// Whether line reads as a sample file's line 2: the stratigraphic level (a
// number in at most 7 characters), then the core strike and dip, the
// bedding strike and dip and the volume, each a blank and a number right
// in 5 characters.
bool IsOrientationLine(std::string_view line);

// Whether a sample file there before may be rewritten: empty, or its line 2
// an orientation line (else line 2 would be lost: a measurement, or line 1
// and 2 run together). why says what is wrong.
bool SampleFileUnderstood(std::string_view text, std::string& why);

// Lines 1 and 2 of the sample file, as the readers take them back: the
// core strike, core dip, bedding strike, bedding dip and volume of line 2.
struct SampleHeaderValues {
    std::string localityId, sampleId, comment;
    double level = 0, coreStrike = 0, coreDip = 0, bedStrike = 0, bedDip = 0, volume = 0;
};
std::optional<SampleHeaderValues> ReadSampleHeader(std::string_view text);

}  // namespace magic
