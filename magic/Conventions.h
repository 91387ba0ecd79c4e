#pragma once
// The field conventions of the community's toolkit: how the orienting
// device's azimuth and dip give the sample's lab azimuth and dip, and how a
// sample's name gives its site's.

#include <optional>
#include <string>
#include <string_view>

namespace magic {

// The orientation conventions 1-6 and 8 (--orientation-convention), from
// the azimuth and dip read on the orienting device (degrees) to the lab
// arrow's azimuth and plunge:
//   1 (az, -dip)  2 (az - 90, -dip)  3 (az, 90 - dip)  4 (az, dip)
//   5 (az, dip - 90)  6 (az - 90, 90 - dip)  8 (az - 180, 90 - dip)
// 1 is a Pomeroy-type device, whose dip is the hade of the drill hole.
bool IsOrientationConvention(int convention);

// The lab azimuth, degrees in [0, 360).
double LabAzimuth(int convention, double fieldAzimuth);

// The lab dip, degrees.
double LabDip(int convention, double fieldDip);

// The site-from-sample rules (--sample-naming): 1 the name less its last
// character, 2 before the first "-", 3 before the first ".", 4-Z the name
// less its last Z characters, 5 the name itself, 7-Z its first Z characters.
struct SampleNaming {
    int rule = 1;
    int characters = 0;  // Z of rules 4 and 7
};

// "1", "4-2", "7-3"; none for anything else.
std::optional<SampleNaming> ParseSampleNaming(std::string_view text);

// The site of the sample; none when the rule cannot give one (no "-" with
// rule 2, a name no longer than what rule 1 or 4 drops), with why in problem.
std::optional<std::string> SiteOf(const SampleNaming& naming, std::string_view sample, std::string& problem);

}  // namespace magic
