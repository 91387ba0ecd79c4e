// A lab site sheet with a fuzzed body (or, as the first byte picks, a fuzzed
// whole), oriented and written as localities: never a crash, a usage error
// only for the sheet's head, every locality's file in CRLF lines, every
// sample's line 2 read back to the values written, and the bytes after an
// old file's second line kept as they were.

#include "FuzzSupport.h"

#include "magic/NotebookReduction.h"
#include "magic/SamLocality.h"
#include "magic/SiteSheet.h"
#include "series/RunErrors.h"

#include <cmath>
#include <string>

namespace {

QString body;

void Require(bool holds, const char* what) { fuzz::Check(holds, what, body); }

constexpr const char* kHead =
    ",site_info,,\nsite_id,FZ-,,\nsite_name,Fuzz,,\nsite_lat,-20.5,(N),\nsite_long,118.8,(E),\n"
    "site_elevation,,,\nsample_name,comment,strat_level,magnetic_core_strike,core_dip,bedding_strike,"
    "bedding_dip,correct_bedding_using_local_dec,shadow_angle,GMT_offset,year,month,days,hours,minutes,mass,runs\n";

bool OnlyCrlf(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            return false;
        }
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            return false;
        }
    }
    return true;
}

double Apart(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const bool whole = (data[0] & 1) != 0;
    const std::string fuzzed(reinterpret_cast<const char*>(data + 1), size - 1);
    body = fuzz::TextOf(data + 1, size - 1);
    magic::Notebook sheet;
    try {
        sheet = magic::ReadSiteSheet(whole ? fuzzed : kHead + fuzzed, "fuzz.csv");
    } catch (const series::UsageError&) {
        Require(whole, "a usage error for a body under a good head");
        return 0;
    }
    magic::OrientationSettings settings;
    settings.offsetSource = series::OffsetSource::UtcOffset;
    magic::TableBuilder builder;
    builder.Add(sheet, "fuzz.csv", settings);
    const magic::SamLocalities built = magic::BuildLocalities(builder.Orientations(), {});
    if (!built.errors.empty()) {
        return 0;  // refused before anything is written
    }
    for (const magic::SamLocality& l : built.localities) {
        Require(OnlyCrlf(magic::SamFileText(l)), "a .sam line that does not end in CRLF");
        // An old SITE.sam of any bytes: read, and written again in CRLF lines.
        const std::string again = magic::SamFileText(l, fuzzed);
        Require(OnlyCrlf(again), "a .sam line after an old one that does not end in CRLF");
        Require(!again.starts_with("\xEF\xBB\xBF"), "a byte-order mark written into a .sam file");
        for (const magic::SamSample& s : l.samples) {
            const std::string text = magic::SampleFileText(l, s, std::nullopt);
            Require(OnlyCrlf(text), "a sample file line that does not end in CRLF");
            const auto back = magic::ReadSampleHeader(text);
            Require(back.has_value(), "a sample file whose line 2 does not read back");
            std::string why;
            Require(magic::SampleFileUnderstood(text, why), "a sample file of ours that a later run would not rewrite");
            Require(Apart(back->coreStrike, s.coreStrike) <= 0.051, "the core strike read back differs");
            Require(std::fabs(back->coreDip - s.coreDip) <= 0.051, "the core dip read back differs");
            Require(Apart(back->bedStrike, s.bedStrike) <= 0.051, "the bedding strike read back differs");
            const std::string kept = magic::SampleFileText(l, s, "a\r\nb\n" + fuzzed);
            Require(kept.ends_with(fuzzed), "the measurements of an old file were not kept");
        }
    }
    return 0;
}
