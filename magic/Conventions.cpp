/*
 * Turns azimuth and dip read in the field into lab values by a numbered convention, and derives a
 * site's name from a sample's by a numbered rule. LabAzimuth and LabDip do not reject an unlisted
 * convention but treat it like 4, so IsOrientationConvention has to be asked first. For names,
 * ParseSampleNaming checks the rule's text once and SiteOf applies the result to each sample,
 * reporting a name that the rule cannot split.
 */
#include "magic/Conventions.h"

#include <charconv>
#include <cmath>

namespace magic {
namespace {

double Normalized(double degrees) {
    // fmod keeps the sign of its first argument, so -30 stays -30 here and becomes 330 below.
    const double r = std::fmod(degrees, 360.0);
    return r < 0.0 ? r + 360.0 : r;
}

}  // namespace

bool IsOrientationConvention(int convention) {
    return (convention >= 1 && convention <= 6) || convention == 8;
}

double LabAzimuth(int convention, double fieldAzimuth) {
    switch (convention) {
    case 2:
    case 6:
        return Normalized(fieldAzimuth - 90.0);
    case 8:
        return Normalized(fieldAzimuth - 180.0);
    default:
        return Normalized(fieldAzimuth);
    }
}

double LabDip(int convention, double fieldDip) {
    switch (convention) {
    case 1:
    case 2:
        return -fieldDip;
    case 3:
    case 6:
    case 8:
        return 90.0 - fieldDip;
    case 5:
        return fieldDip - 90.0;
    default:
        return fieldDip;
    }
}

std::optional<SampleNaming> ParseSampleNaming(std::string_view text) {
    SampleNaming naming;
    const auto read = [](std::string_view digits, int& value) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops quietly at the first character it cannot use, so the end is compared
        // too: "4x" is refused.
        return !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
    };
    const std::size_t dash = text.find('-');
    if (!read(text.substr(0, dash), naming.rule)) {
        return std::nullopt;
    }
    const bool takesZ = naming.rule == 4 || naming.rule == 7;
    // Rules 4 and 7 need a count and the others must not have one: "4" and "2-3" are both refused.
    if (takesZ != (dash != std::string_view::npos)) {
        return std::nullopt;
    }
    if (takesZ && (!read(text.substr(dash + 1), naming.characters) || naming.characters < 1)) {
        return std::nullopt;
    }
    if (naming.rule < 1 || naming.rule > 7 || naming.rule == 6) {
        return std::nullopt;
    }
    return naming;
}

std::optional<std::string> SiteOf(const SampleNaming& naming, std::string_view sample, std::string& problem) {
    const auto characters = static_cast<std::size_t>(naming.characters);
    switch (naming.rule) {
    case 1:
        if (sample.size() < 2) {
            problem = "a name of one character leaves no site under --sample-naming 1";
            return std::nullopt;
        }
        return std::string(sample.substr(0, sample.size() - 1));
    case 2:
    case 3: {
        const char mark = naming.rule == 2 ? '-' : '.';
        const std::size_t at = sample.find(mark);
        // A mark in first place would give an empty site name, so it counts as no site.
        if (at == std::string_view::npos || at == 0) {
            problem = std::string("no site before a \"") + mark + "\" under --sample-naming " +
                      std::to_string(naming.rule);
            return std::nullopt;
        }
        return std::string(sample.substr(0, at));
    }
    case 4:
        // A name of exactly Z characters would leave nothing, so it fails as well: under 4-2
        // "AB12" gives "AB", while "12" gives none.
        if (sample.size() <= characters) {
            problem = "a name of " + std::to_string(sample.size()) + " characters leaves no site under --sample-naming 4-" +
                      std::to_string(naming.characters);
            return std::nullopt;
        }
        return std::string(sample.substr(0, sample.size() - characters));
    case 7:
        // Here an equal length is enough, since the whole name is then the site.
        if (sample.size() < characters) {
            problem = "a name of " + std::to_string(sample.size()) + " characters is shorter than the site of --sample-naming 7-" +
                      std::to_string(naming.characters);
            return std::nullopt;
        }
        return std::string(sample.substr(0, characters));
    default:
        return std::string(sample);
    }
}

}  // namespace magic
