/*
 * Groups oriented samples into one locality per site, and writes and reads the fixed-column text
 * of .sam and sample files. BuildLocalities feeds each sample to a LocalityBuilder, which converts
 * its angles, checks names and field widths, and works out each site's mean place once all samples
 * are in. Problems are collected in the result beside the localities, not thrown. The two writers
 * take the text of an earlier file as well, and carry over what a new run must not lose: the .sam
 * file's heading and listed samples, and a sample file's measurement lines. The last functions
 * judge and read back a sample file's two header lines.
 */
#include "magic/SamLocality.h"

#include "check/CircularStats.h"
#include "series/SafeText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace magic {
namespace {

constexpr std::string_view kEnd = "\r\n";  // as the magnetometer's software writes its files
constexpr std::string_view kFormatWords[] = {"CIT", "2G", "APP", "JRA"};

// One decimal, "-0.0" as "0.0".
std::string OneDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    // Small negatives such as -0.04 print as "-0.0" too, so the text is compared and not the
    // value.
    return out == "-0.0" ? "0.0" : out;
}

// An azimuth in [0, 360) with one decimal: 359.96 is "0.0".
std::string AzimuthDecimal(double degrees) {
    const std::string text = OneDecimal(series::NormalizeDegrees(degrees));
    return text == "360.0" ? "0.0" : text;
}

// A text wider than the field is returned whole, not cut, and would push the later columns out of
// place. The width checks in LocalityBuilder report such values beforehand.
std::string RightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Pads by bytes, while Characters counts UTF-8 characters; the two agree for the ASCII names that
// IsPortableFileName accepts.
std::string LeftAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Characters of UTF-8 text.
std::size_t Characters(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character, so they are not counted: a two-byte letter
    // counts once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A line's text: line breaks, tabs and other controls as blanks.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        c = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    return line;
}

// Where the text after its first n lines begins (LF, CRLF and CR end a
// line); npos when it has fewer line ends.
std::size_t AfterLines(std::string_view text, int n) {
    std::size_t i = 0;
    for (int ended = 0; ended < n; ++ended) {
        const std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            return std::string_view::npos;
        }
        i = end + 1;
        // A CR with an LF right after it is one line end; counted apart, each CRLF would end two
        // lines.
        if (text[end] == '\r' && i < text.size() && text[i] == '\n') {
            ++i;
        }
    }
    return i;
}

// A last line without a line end is included, and a line end at the very end of the text adds no
// empty line after it. The views point into text, which must outlive them.
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        const std::size_t next = AfterLines(text, 1);
        if (next == std::string_view::npos) {
            break;
        }
        text.remove_prefix(next);
    }
    return lines;
}

// The result is a view into line, empty for a blank line. Callers step past a word by finding it
// again and removing the prefix up to its end.
std::string_view FirstWord(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t end = line.find_first_of(" \t", start);
    return line.substr(start, end == std::string_view::npos ? end : end - start);
}

// The whole text must be one number: "12a", a leading blank and a leading "+" all give none.
// from_chars ignores the locale, so the decimal sign is a point everywhere, but it does accept
// "inf" and "nan".
std::optional<double> Number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Fills out as samples come: LocalityOf finds or starts the site's entry, Add appends the sample
// and gathers its place, and Finish turns the gathered places into means. Finish must therefore
// run after the last Add.
class LocalityBuilder {
public:
    LocalityBuilder(const std::vector<std::pair<std::string, std::string>>& descriptions, SamLocalities& out)
        : descriptions_(descriptions), out_(out) {}

    void Add(const SampleOrientation& o) {
        // Noting an error does not stop the work: the sample is still checked further and added,
        // so one pass reports several faults.
        const auto error = [&](const std::string& text) { out_.errors.push_back({o.file, o.line, text}); };
        // The samples left out return before LocalityOf is called, so a site with no other samples
        // gets no locality, and their names take no part in the duplicate checks.
        if (!o.azimuth || !o.dip) {
            out_.leftOut.push_back({o.file, o.line,
                                    "sample " + series::QuotedShown(o.sample) + ": " +
                                        (o.azimuth ? "no dip" : "nothing orients it") + ": left out of the locality"});
            return;
        }
        if (o.beddingUncorrected) {
            out_.leftOut.push_back({o.file, o.line,
                                    "sample " + series::QuotedShown(o.sample) +
                                        ": its bedding's dip direction has no declination to correct it: left out "
                                        "of the locality"});
            return;
        }
        // The reference points into out_.localities and holds until another locality is appended,
        // which cannot happen again within this call.
        SamLocality& locality = LocalityOf(o, error);
        SamSample s;
        s.file = o.sample;
        // The site's name is cut from the front of the sample's: "AB1-2" of site "AB1" has the id
        // "-2". A sample named exactly as its site keeps the whole name, as the id would otherwise
        // be empty.
        s.id = o.sample.size() > o.site.size() && o.sample.starts_with(o.site) ? o.sample.substr(o.site.size()) : o.sample;
        s.comment = OneLine(o.orientedBy + (o.remark.empty() ? "" : "; " + o.remark));
        s.level = o.height.value_or(0.0);
        // The strike lies 90 degrees clockwise of the lab arrow's azimuth: 300 gives 390, which
        // normalizes to 30.
        s.coreStrike = series::NormalizeDegrees(*o.azimuth + 90.0);
        // The file's dip has the opposite sign to the lab arrow's: 40 becomes -40. Subtracting
        // from 0.0 also keeps a zero dip from becoming a negative zero.
        s.coreDip = 0.0 - *o.dip;
        if (o.bedDipDirection && o.bedDip) {
            // The bedding's strike is 90 degrees back from its dip direction, so 45 gives 315.
            // With either value missing, both fields stay as SamSample starts them.
            s.bedStrike = series::NormalizeDegrees(*o.bedDipDirection - 90.0);
            s.bedDip = *o.bedDip;
        }
        s.volume = o.volume.value_or(1.0);
        s.runs = o.runs;
        s.input = o.file;
        s.line = o.line;

        const std::string named = "sample " + series::QuotedShown(o.sample) + ": ";
        std::string why;
        // The name tests form one chain, so a name gets at most one of these messages.
        // IsPlainFileName comes first because IsPortableFileName does not test for an empty name
        // or a "/".
        if (!IsPlainFileName(s.file, why)) {
            error(named + "no plain file name (" + why + ")");
        } else if (!IsPortableFileName(s.file, why)) {
            // The comparison is of folded names, since a sample "ab1.SAM" in site "AB1" would
            // share one file with "AB1.sam" where letter case does not count.
            error(named + "no name the lab's computers can all hold (" + why + ")");
        } else if (FoldedName(s.file) == FoldedName(locality.site + ".sam")) {
            error(named + "the name of the locality's .sam file" +
                  (s.file == locality.site + ".sam" ? "" : " but for letter case: one file on Windows, a FAT stick or an SMB share"));
        }
        if (s.id.find_first_of(" \t") != std::string::npos) {
            error(named + "a sample id with a blank");
        } else if (Characters(s.id) > kSampleIdWidth) {
            error(named + "the sample id " + series::QuotedShown(s.id) + " is longer than " +
                  std::to_string(kSampleIdWidth) + " characters");
        }
        if (Characters(s.comment) > kCommentWidth) {
            error(named + "its comment is longer than " + std::to_string(kCommentWidth) + " characters");
        }
        // These are the same texts SampleFileText writes, so the width is judged after rounding: a
        // volume of 999.96 becomes "1000.0", six characters, and is refused.
        const std::pair<const char*, std::string> fields[] = {
            {"core strike", AzimuthDecimal(s.coreStrike)}, {"core dip", OneDecimal(s.coreDip)},
            {"bedding strike", AzimuthDecimal(s.bedStrike)}, {"bedding dip", OneDecimal(s.bedDip)},
            {"volume or mass", OneDecimal(s.volume)},
        };
        for (const auto& [what, text] : fields) {
            if (text.size() > 5) {
                error(named + "its " + what + " " + text + " does not fit 5 characters");
            }
        }
        // The level's column is one character wider than the other five.
        if (OneDecimal(s.level).size() > 6) {
            error(named + "its stratigraphic level " + OneDecimal(s.level) + " does not fit 6 characters");
        }
        // An exact repeat stops at the first test. A name new in itself goes on to the folded map,
        // where try_emplace keeps the first spelling for the message to quote.
        if (!files_[locality.site].insert(s.file).second) {
            error(named + "named twice in the locality " + series::QuotedShown(locality.site));
        } else if (const auto [at, isNew] = folded_[locality.site].try_emplace(FoldedName(s.file), s.file); !isNew) {
            error(named + "differs from " + series::QuotedShown(at->second) +
                  " only by letter case: one file on Windows, a FAT stick or an SMB share");
        }
        // A place counts only with both halves, which keeps the two lists equally long: Finish
        // tests the latitudes alone for emptiness.
        if (o.latitude && o.longitude) {
            latitudes_[locality.site].push_back(*o.latitude);
            longitudes_[locality.site].push_back(*o.longitude);
        }
        locality.samples.push_back(std::move(s));
    }

    void Finish() {
        for (SamLocality& l : out_.localities) {
            const std::vector<double>& lats = latitudes_[l.site];
            const auto error = [&](const std::string& text) { out_.errors.push_back({l.input, l.line, text}); };
            if (lats.empty()) {
                error("site " + series::QuotedShown(l.site) + ": no sample has a place for the .sam file");
                // A site without a place is reported against the row that started it, and its
                // latitude and longitude stay unset by this loop. Going on would divide by zero.
                continue;
            }
            double sum = 0;
            for (const double lat : lats) {
                sum += lat;
            }
            l.latitude = sum / static_cast<double>(lats.size());
            // Longitudes wrap at 360, where a plain average of 359.8 and 0.2 would give 180, so
            // they are summarized as angles while latitudes are simply averaged.
            l.longitude = series::SummarizeAngles(longitudes_[l.site]).mean;
            if (OneDecimal(l.latitude).size() > 5 || AzimuthDecimal(l.longitude).size() > 5) {
                error("site " + series::QuotedShown(l.site) + ": its place does not fit the .sam file's 5 characters");
            }
        }
    }

private:
    template <typename Error>
    SamLocality& LocalityOf(const SampleOrientation& o, Error error) {
        const auto at = index_.find(o.site);
        if (at != index_.end()) {
            return out_.localities[at->second];
        }
        // The size before the append is the new entry's position. Positions are stored because
        // references would break when the vector grows.
        index_[o.site] = out_.localities.size();
        SamLocality locality;
        locality.site = o.site;
        locality.comment = o.site;
        // The first description of the site that is not empty wins; without one, the comment stays
        // the site's name.
        for (const auto& [site, description] : descriptions_) {
            if (site == o.site && !description.empty()) {
                locality.comment = OneLine(description);
                break;
            }
        }
        locality.input = o.file;
        locality.line = o.line;
        const std::string named = "site " + series::QuotedShown(o.site) + ": ";
        std::string why;
        if (!IsPlainFileName(o.site, why)) {
            error(named + "no plain folder name (" + why + ")");
        } else if (!IsPortableFileName(o.site, why)) {
            // Only names that passed both checks above reach foldedSites_, so a refused name is
            // not also reported as a letter-case twin.
            error(named + "no name the lab's computers can all hold (" + why + ")");
        } else if (const auto [at, isNew] = foldedSites_.try_emplace(FoldedName(o.site), o.site); !isNew) {
            error(named + "differs from the site " + series::QuotedShown(at->second) +
                  " only by letter case: one folder on Windows, a FAT stick or an SMB share");
        }
        if (o.site.find_first_of(" \t") != std::string::npos) {
            error(named + "a locality id with a blank");
        } else if (Characters(o.site) > kLocalityIdWidth) {
            error(named + "the locality id is longer than " + std::to_string(kLocalityIdWidth) +
                  " characters, the width of its field in the sample files");
        }
        out_.localities.push_back(std::move(locality));
        return out_.localities.back();
    }

    // Both references are held for the builder's life, so the descriptions and the result must
    // outlive it.
    const std::vector<std::pair<std::string, std::string>>& descriptions_;
    SamLocalities& out_;
    // Site name to its position in out_.localities.
    std::map<std::string, std::size_t> index_;
    // The sample names met so far in each site, spelled exactly; the same name in two sites is no
    // clash.
    std::map<std::string, std::set<std::string>> files_;
    std::map<std::string, std::map<std::string, std::string>> folded_;  // a site's files by Folded name
    std::map<std::string, std::string> foldedSites_;
    std::map<std::string, std::vector<double>> latitudes_, longitudes_;
};

}  // namespace

// Sets why only when it returns false. The empty test must stay ahead of the others, as
// name.front() needs at least one character.
bool IsPlainFileName(std::string_view name, std::string& why) {
    if (name.empty()) {
        why = "empty";
    } else if (name == "." || name == "..") {
        why = "\".\" and \"..\" name folders";
    } else if (name.size() > 255) {
        why = "longer than 255 bytes";
    } else if (name.front() == '-') {
        why = "a leading \"-\" reads as an option";
    } else if (name.find('/') != std::string_view::npos) {
        why = "it holds \"/\"";
    } else if (std::any_of(name.begin(), name.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        why = "it holds a control character";
    } else {
        return true;
    }
    return false;
}

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) {
        // Only A to Z change, whatever the locale, and the bytes of other UTF-8 characters pass as
        // they are: "AB1.SAM" becomes "ab1.sam".
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return folded;
}

// Tests what IsPlainFileName leaves open. An empty name passes here, so that function has to be
// asked first.
bool IsPortableFileName(std::string_view name, std::string& why) {
    const auto outside = std::find_if(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E;
    });
    const std::size_t reserved = name.find_first_of("<>:\"\\|?*");
    // Windows looks at the part before the first dot, so "con.a.txt" is tested as "CON". With no
    // dot the whole name is taken.
    std::string device(name.substr(0, name.find('.')));
    while (!device.empty() && device.back() == ' ') {
        device.pop_back();  // "CON .txt" is CON too
    }
    std::transform(device.begin(), device.end(), device.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool isDevice = device == "CON" || device == "PRN" || device == "AUX" || device == "NUL" ||
                          device == "CONIN$" || device == "CONOUT$" ||
                          (device.size() == 4 && (device.starts_with("COM") || device.starts_with("LPT")) &&
                           device[3] >= '1' && device[3] <= '9');
    if (outside != name.end()) {
        why = "a character outside printable ASCII: its width in the fixed columns and its name on the lab's other "
              "computers differ";
    } else if (reserved != std::string_view::npos) {
        why = "it holds \"" + std::string(1, name[reserved]) + "\", which Windows cannot hold in a name";
    } else if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        why = "Windows drops a trailing dot or blank, and the name would be another";
    } else if (isDevice) {
        why = "Windows keeps " + device + " for a device, with or without an extension";
    } else {
        return true;
    }
    return false;
}

SamLocalities BuildLocalities(std::span<const SampleOrientation> samples,
                              const std::vector<std::pair<std::string, std::string>>& siteDescriptions) {
    SamLocalities out;
    LocalityBuilder builder(siteDescriptions, out);
    for (const SampleOrientation& o : samples) {
        builder.Add(o);
    }
    // The mean places need all samples, so this comes after the loop.
    builder.Finish();
    return out;
}

// Takes apart an earlier .sam file by position: perhaps a format word, then the description, the
// place line and the sample names. Parts that are missing or do not parse stay as SamFileBefore
// starts them, so an empty text is no error.
SamFileBefore ReadSamFile(std::string_view text) {
    while (text.starts_with("\xEF\xBB\xBF")) {  // one, or one more from a careless copy
        text.remove_prefix(3);
    }
    const std::vector<std::string_view> lines = LinesOf(text);
    SamFileBefore before;
    std::size_t next = 0;
    if (!lines.empty()) {
        const std::string_view word = FirstWord(lines.front());
        // A format word counts only when nothing else is on its line: "APP" is one, while "APP
        // creek section" is kept as the description.
        const bool alone = FirstWord(lines.front().substr(lines.front().find(word) + word.size())).empty();
        if (alone && std::find(std::begin(kFormatWords), std::end(kFormatWords), word) != std::end(kFormatWords)) {
            before.format = std::string(word);
            next = 1;
        }
    }
    if (next < lines.size()) {
        before.description = std::string(lines[next++]);
    }
    if (next < lines.size()) {
        // Latitude, longitude, declination, then perhaps a fold axis and a bedding.
        std::vector<double> numbers;
        std::string_view place = lines[next++];
        std::string_view afterThird;
        bool allNumbers = true;
        for (std::string_view word = FirstWord(place); !word.empty(); word = FirstWord(place)) {
            const auto value = Number(word);
            allNumbers = allNumbers && value.has_value();
            numbers.push_back(value.value_or(0.0));
            // place shrinks word by word, and the rest after the third number is remembered as it
            // stands. From "-36.8 174.8 19.5 0 0" the declination is 19.5 and the rest " 0 0", its
            // leading blank kept so that SamFileText can append it directly.
            place.remove_prefix(place.find(word) + word.size());
            if (numbers.size() == 3) {
                afterThird = place;
            }
        }
        // One word that is no number rejects the whole line, even after the third. The finite test
        // is needed because Number accepts "nan" and "inf".
        if (allNumbers && numbers.size() >= 3 && std::isfinite(numbers[2])) {
            before.declination = numbers[2];
            const std::size_t end = afterThird.find_last_not_of(" \t");
            before.afterDeclination = end == std::string_view::npos ? "" : std::string(afterThird.substr(0, end + 1));
        }
    }
    for (; next < lines.size(); ++next) {
        if (!FirstWord(lines[next]).empty()) {
            // The whole line is kept, with whatever follows the name, so it can be written back
            // unchanged.
            before.sampleLines.emplace_back(lines[next]);
        }
    }
    return before;
}

std::vector<std::string> SamplesListedApart(const SamFileBefore& before, const std::vector<std::string>& written) {
    // std::less<> lets the set be searched with a string_view without making a string for each
    // lookup.
    std::set<std::string, std::less<>> ours(written.begin(), written.end());
    std::vector<std::string> apart;
    for (const std::string& line : before.sampleLines) {
        const std::string_view name = FirstWord(line);
        if (!ours.contains(name)) {
            apart.emplace_back(name);
            // Adding the name here means one listed twice before is returned once.
            ours.insert(std::string(name));
        }
    }
    return apart;
}

// An earlier description and format word take precedence over the locality's comment, while
// latitude, longitude and declination come from the locality. With an empty beforeText the file is
// written from the locality alone.
std::string SamFileText(const SamLocality& locality, std::string_view beforeText) {
    const SamFileBefore before = ReadSamFile(beforeText);
    std::string text;
    if (!before.format.empty()) {
        text += before.format + std::string(kEnd);
    }
    text += OneLine(before.description.empty() ? locality.comment : before.description) + std::string(kEnd);
    // Each number takes a blank and five characters: -36.8, 174.8 and 19.5 give " -36.8 174.8
    // 19.5".
    text += " " + RightAligned(OneDecimal(locality.latitude), 5) + " " + RightAligned(AzimuthDecimal(locality.longitude), 5) +
            " " + RightAligned(OneDecimal(locality.declination), 5) + OneLine(before.afterDeclination) +
            std::string(kEnd);
    std::set<std::string, std::less<>> ours;
    for (const SamSample& s : locality.samples) {
        text += s.file + std::string(kEnd);
        ours.insert(s.file);
    }
    // Samples listed before and not written now stay listed: their files are there still.
    for (const std::string& line : before.sampleLines) {
        const std::string_view name = FirstWord(line);
        if (!ours.contains(name)) {
            text += line + std::string(kEnd);
            ours.insert(std::string(name));
        }
    }
    return text;
}

// Writes the two header lines anew and then the measurements. Runs from the notebook serve only a
// file that does not exist yet, passed as no before.
std::string SampleFileText(const SamLocality& locality, const SamSample& sample,
                           const std::optional<std::string>& before) {
    // No blank separates the two ids, so a locality id that fills its width runs straight into the
    // sample id; ReadSampleHeader cuts them apart by column.
    std::string text = LeftAligned(locality.site, kLocalityIdWidth) + LeftAligned(sample.id, kSampleIdWidth) +
                       sample.comment + std::string(kEnd);
    // A blank and six characters, then five times a blank and five: 37 in all, the layout
    // IsOrientationLine measures.
    text += " " + RightAligned(OneDecimal(sample.level), 6);
    for (const std::string& value :
         {AzimuthDecimal(sample.coreStrike), OneDecimal(sample.coreDip), AzimuthDecimal(sample.bedStrike),
          OneDecimal(sample.bedDip), OneDecimal(sample.volume)}) {
        text += " " + RightAligned(value, 5);
    }
    text += kEnd;
    if (before) {
        const std::size_t measurements = AfterLines(*before, 2);
        if (measurements != std::string::npos) {
            text.append(*before, measurements);
        }
    } else {
        for (const std::string& run : sample.runs) {
            text += OneLine(run) + std::string(kEnd);
        }
    }
    return text;
}

// Works back from the line's end: the last 30 characters are the five fields, and the 1 to 7
// before them are the level. A level that lost its leading blanks therefore still passes.
bool IsOrientationLine(std::string_view line) {
    constexpr std::size_t kFields = 5, kFieldWidth = 6;  // a blank and 5 characters
    constexpr std::size_t kLevelWidth = 7;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    const auto isNumber = [](std::string_view field) {
        const std::size_t start = field.find_first_not_of(' ');
        // Blanks are skipped on the left alone, as the fields are right-aligned; one behind or
        // inside the digits makes Number fail.
        return start != std::string_view::npos && Number(field.substr(start)).has_value();
    };
    if (line.size() <= kFields * kFieldWidth || line.size() > kFields * kFieldWidth + kLevelWidth) {
        return false;
    }
    const std::size_t level = line.size() - kFields * kFieldWidth;
    if (!isNumber(line.substr(0, level))) {
        return false;
    }
    for (std::size_t at = level; at < line.size(); at += kFieldWidth) {
        // The blank must be there, or a number too wide for its field could be split and read as
        // two.
        if (line[at] != ' ' || !isNumber(line.substr(at, kFieldWidth))) {
            return false;
        }
    }
    return true;
}

bool SampleFileUnderstood(std::string_view text, std::string& why) {
    // An empty file has no header to misread and no measurements to lose, so it passes; otherwise
    // why is set when the answer is false.
    if (text.empty()) {
        return true;
    }
    const std::vector<std::string_view> lines = LinesOf(text);
    if (lines.size() < 2) {
        why = "it has no line 2, the orientation line";
    } else if (!IsOrientationLine(lines[1])) {
        why = "its line 2 does not read as an orientation line (a level, then five numbers each in a blank and 5 "
              "characters)";
    } else {
        return true;
    }
    return false;
}

std::optional<SampleHeaderValues> ReadSampleHeader(std::string_view text) {
    const std::vector<std::string_view> lines = LinesOf(text);
    if (lines.size() < 2) {
        return std::nullopt;
    }
    SampleHeaderValues v;
    const std::string_view one = lines[0];
    v.localityId = std::string(one.substr(0, kLocalityIdWidth));
    // substr throws when it starts past the end, hence the length tests here and for the comment.
    v.sampleId = one.size() > kLocalityIdWidth ? std::string(one.substr(kLocalityIdWidth, kSampleIdWidth)) : "";
    v.comment = one.size() > kLocalityIdWidth + kSampleIdWidth ? std::string(one.substr(kLocalityIdWidth + kSampleIdWidth)) : "";
    // Only the ids were padded by LeftAligned, so only they lose trailing blanks; the comment is
    // kept as read.
    for (std::string* s : {&v.localityId, &v.sampleId}) {
        while (!s->empty() && s->back() == ' ') {
            s->pop_back();
        }
    }
    // The readers split line 2 at blanks: the level, then the last five numbers.
    std::vector<double> numbers;
    std::string_view two = lines[1];
    while (!FirstWord(two).empty()) {
        const std::string_view word = FirstWord(two);
        const auto value = Number(word);
        if (!value) {
            return std::nullopt;
        }
        numbers.push_back(*value);
        two.remove_prefix(two.find(word) + word.size());
    }
    // Splitting at blanks ignores the columns, so two numbers run together fail here, as one bad
    // word or a wrong count.
    if (numbers.size() != 6) {
        return std::nullopt;
    }
    v.level = numbers[0];
    v.coreStrike = numbers[1];
    v.coreDip = numbers[2];
    v.bedStrike = numbers[3];
    v.bedDip = numbers[4];
    v.volume = numbers[5];
    return v;
}

}  // namespace magic
