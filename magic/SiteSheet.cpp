/*
 * Turns the text of a site sheet into notebook rows. The text is first split into records, with
 * the delimiter taken from what follows site_id. The records above the sample_name row then fill a
 * name-to-value map, and that row itself becomes a map from lower-case column name to position.
 * Each later record goes through its own SampleRowReader, which looks cells up by name and
 * converts angles, offset and bedding to the notebook's conventions. A fault in the site rows
 * throws and ends the reading, while a bad sample cell is added to its row's problems and the row
 * is still returned.
 */
#include "magic/SiteSheet.h"

#include "check/CircularStats.h"
#include "series/DateForms.h"
#include "series/RunErrors.h"
#include "series/SafeText.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace magic {
namespace {

// Counts records, not lines, so blank lines above the sample_name row do not use it up. The
// sample_name row must itself be among these eight.
constexpr std::size_t kSiteRowsRead = 8;  // the site rows come first

// The result is a view into the argument and lives no longer than the argument's characters.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// unchanged.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return lower;
}

struct Record {
    std::int64_t line = 0;
    std::vector<std::string> fields;
};

// The records of a CSV text as spreadsheets save them: fields split at
// delimiter, "..." quoting with "" for a quote, LF, CRLF or CR ends; lines
// of empty fields alone are no records.
std::vector<Record> Records(std::string_view text, char delimiter) {
    // Left in place, the mark would be part of the first cell, which would then not compare equal
    // to site_id.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<Record> records;
    Record record;
    std::string field;
    std::int64_t line = 1;
    record.line = 1;
    bool quoted = false;
    // Closes the pending field, so a stored record has at least one field and callers may use
    // fields.front(). The caller passes the next record's line, since quoted fields can span
    // several lines.
    const auto endRecord = [&](std::int64_t next) {
        record.fields.push_back(std::move(field));
        field.clear();
        bool empty = true;
        for (const std::string& f : record.fields) {
            empty = empty && Trimmed(f).empty();
        }
        if (!empty) {
            records.push_back(std::move(record));
        }
        record = {};
        record.line = next;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote must be tested before a closing one: "a ""b""" is read as a "b".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Line ends inside quotes stay in the field but still count, so later records keep
                // their true line numbers. In CRLF only the LF counts.
                line += c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ? 1 : 0;
                field.push_back(c);
            }
        } else if (c == '"' && Trimmed(field).empty()) {
            // A quote opens quoting only at the start of a cell, and blanks before it are dropped.
            // Later in a cell, as in 5", it is an ordinary character.
            field.clear();
            quoted = true;
        } else if (c == delimiter) {
            record.fields.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            ++line;
            endRecord(line);
        } else {
            field.push_back(c);
        }
    }
    // Ends a last line that has no line end. After a final line end both are empty and nothing is
    // added.
    if (!field.empty() || !record.fields.empty()) {
        endRecord(line + 1);
    }
    return records;
}

// The delimiter that follows "site_id" in the first lines: a sheet saved
// under a locale whose lists take ";" has it there.
char DelimiterOf(std::string_view start) {
    // The 7 is the length of "site_id": "site_id;BH" gives a semicolon. When the name is not
    // found, or something else follows it, the comma is used.
    const std::size_t at = start.find("site_id");
    if (at != std::string_view::npos && at + 7 < start.size()) {
        const char after = start[at + 7];
        if (after == ';' || after == '\t' || after == ',') {
            return after;
        }
    }
    return ',';
}

// A number with "." as the point; finite.
std::optional<double> Number(std::string_view text) {
    text = Trimmed(text);
    // from_chars accepts no leading plus, so it is removed first.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole cell, so "12m" and "1,5" fail. from_chars also reads "inf"
    // and "nan", which the finite test turns away.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// What the site rows give every sample.
struct SiteRows {
    std::string id, name;
    double latitude = 0, longitude = 0;
};

// One sample row of the sheet, at the site's place, read group by group of
// its columns; a bad cell is a problem of the row.
class SampleRowReader {
public:
    SampleRowReader(const Record& record, const std::map<std::string, std::size_t>& column)
        : record_(record), column_(column) {
        row_.line = record.line;
    }

    NotebookRow Read(const SiteRows& site) {
        const std::string_view sampleName = Cell("sample_name");
        if (sampleName.empty()) {
            row_.problems.emplace_back("a sample row without a sample_name");
        }
        // With site_id BH, sample_name 1a becomes BH1a.
        row_.sample = sampleName.empty() ? std::string() : site.id + std::string(sampleName);  // none: no record
        row_.siteName = site.id;
        row_.siteDescription = site.name;
        row_.latitude = site.latitude;
        row_.longitude = site.longitude;
        row_.remark = std::string(Cell("comment"));
        row_.height = Number("strat_level");
        // Inside the class, Number is the member taking a column name, which also records a
        // problem for an unreadable cell. A strike of 120 gives azimuth 30; one of 30 gives -60
        // before normalizing.
        if (const auto strike = Number("magnetic_core_strike")) {
            row_.magAzimuth = series::NormalizeDegrees(*strike - 90.0);
        }
        row_.fieldDip = Number("core_dip");
        Bedding();
        // Set for any filled cell, even an unreadable one, so such a row still differs from one
        // with no shadow angle.
        row_.hasShadowAngle = !Cell("shadow_angle").empty();
        if (const auto shadow = Number("shadow_angle")) {
            row_.shadowAngle = series::NormalizeDegrees(*shadow - 90.0);
        }
        if (const auto offset = Number("gmt_offset"); offset && std::fabs(*offset) <= 24.0) {
            // Subtracting from 0.0 gives plain zero for an offset of 0, where negation would give
            // -0.0. An offset of -5 becomes 5.
            row_.hoursToGmt = 0.0 - *offset;
        } else if (offset) {  // no clock is a day or more from GMT
            row_.problems.push_back("bad GMT_offset " + series::QuotedShown(Cell("gmt_offset")) +
                                    ": hours from -24 to 24");
        }
        Moment();
        // The number goes into volume as it stands, with no conversion. A blank cell leaves volume
        // unset.
        if (const auto mass = Number("mass"); mass && *mass > 0) {
            row_.volume = mass;
        } else if (mass) {
            row_.problems.push_back("bad mass " + series::QuotedShown(Cell("mass")) + ": more than 0");
        }
        Runs();
        // Moves the member out, so a reader serves for one Read only.
        return std::move(row_);
    }

private:
    // A column the sheet lacks and a row too short to reach it both read as a blank cell. Keys
    // must be lower case, as the column map's are.
    std::string_view Cell(const char* key) const {
        const auto at = column_.find(key);
        return at == column_.end() || at->second >= record_.fields.size() ? std::string_view()
                                                                          : Trimmed(record_.fields[at->second]);
    }

    // The cell's number, when it is filled; a bad one is said.
    std::optional<double> Number(const char* key) {
        const std::string_view t = Cell(key);
        if (t.empty()) {
            return std::nullopt;
        }
        const std::optional<double> value = magic::Number(t);
        if (!value) {
            row_.problems.push_back(std::string("bad ") + key + " " + series::QuotedShown(t));
        }
        return value;
    }

    // Right-hand strike and dip; blank is strike 90, dip 0 (no tilt to correct).
    void Bedding() {
        const std::string correct = Lower(Cell("correct_bedding_using_local_dec"));
        if (!correct.empty() && correct != "yes" && correct != "no") {
            row_.problems.push_back("bad correct_bedding_using_local_dec " +
                                    series::QuotedShown(Cell("correct_bedding_using_local_dec")) + ": yes or no");
        }
        // Both cells are read before either is tested, so two bad ones are both reported. An
        // unreadable cell then counts as absent: a bad strike beside a good dip also gives the "go
        // together" problem.
        const std::optional<double> strike = Number("bedding_strike");
        const std::optional<double> dip = Number("bedding_dip");
        if (strike && dip) {
            // A strike of 300 gives 390 before normalizing, which is direction 30.
            row_.bedDipDirection = series::NormalizeDegrees(*strike + 90.0);
            row_.bedDip = dip;
            // A blank or unrecognized answer counts as "yes" here: the direction is not marked as
            // true.
            row_.bedDirectionTrue = correct == "no";
        } else if (!strike && !dip) {
            row_.bedDipDirection = 180.0;
            row_.bedDip = 0.0;
            row_.bedDirectionTrue = true;
        } else {
            row_.problems.emplace_back("bedding_strike and bedding_dip go together");
        }
    }

    // year, month, days; hours, minutes on the local clock.
    void Moment() {
        // The size limit keeps the later casts to int within range.
        const auto whole = [](double v) { return v == std::floor(v) && std::fabs(v) < 1e6; };
        const auto year = Number("year");
        const auto month = Number("month");
        const auto day = Number("days");
        // A date with a cell missing stays unset, and nothing further is reported here.
        if (year && month && day) {
            // Whole and within an int before any is turned into one.
            if (whole(*year) && whole(*month) && whole(*day) &&
                series::IsRealDate(static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day))) {
                row_.date = series::CalendarDate{static_cast<int>(*year), static_cast<int>(*month),
                                                 static_cast<int>(*day)};
            } else {
                row_.problems.push_back("bad date " + series::QuotedShown(std::string(Cell("year")) + "-" +
                                                                          std::string(Cell("month")) + "-" +
                                                                          std::string(Cell("days"))));
            }
        }
        const auto hours = Number("hours");
        const auto minutes = Number("minutes");
        if (hours && minutes) {
            if (*hours >= 0 && *hours < 24 && whole(*hours) && *minutes >= 0 && *minutes < 60 && whole(*minutes)) {
                row_.clock = convert::ClockTime{static_cast<int>(*hours), static_cast<int>(*minutes), 0};
            } else {
                row_.problems.push_back("bad time " + series::QuotedShown(std::string(Cell("hours")) + ":" +
                                                                          std::string(Cell("minutes"))));
            }
        }
    }

    // The measurement lines, split at ";" as the tool keeps them.
    void Runs() {
        const std::string_view runs = Cell("runs");
        for (std::size_t start = 0; start < runs.size();) {
            // The last run has no semicolon after it; min turns npos into the end of the text, and
            // start then passes the end and stops the loop. "a; ;b" gives "a" and "b".
            const std::size_t semicolon = std::min(runs.find(';', start), runs.size());
            const std::string_view run = runs.substr(start, semicolon - start);
            if (!Trimmed(run).empty()) {
                row_.runs.emplace_back(run);
            }
            start = semicolon + 1;
        }
    }

    // Both are references, so the record and the column map must outlive the reader.
    const Record& record_;
    const std::map<std::string, std::size_t>& column_;
    NotebookRow row_;
};

}  // namespace

bool LooksLikeSiteSheet(std::string_view start) {
    // Only the first 65536 bytes are parsed, enough to judge the leading rows without reading a
    // large file whole.
    const std::vector<Record> records = Records(start.substr(0, std::min<std::size_t>(start.size(), 1 << 16)),
                                                DelimiterOf(start));
    bool site = false;
    for (std::size_t i = 0; i < records.size() && i < kSiteRowsRead; ++i) {
        const std::string first = Lower(Trimmed(records[i].fields.front()));
        site = site || first == "site_id";
        if (first == "sample_name") {
            // The first sample_name row decides: without a site_id row above it the answer is no.
            return site;
        }
    }
    return false;
}

Notebook ReadSiteSheet(std::string_view text, const std::string& name) {
    const std::vector<Record> records = Records(text, DelimiterOf(text.substr(0, 1 << 16)));
    std::map<std::string, std::string> site;  // the site rows: name to value
    // The record count stands for "not found" until the sample_name row is met.
    std::size_t header = records.size();
    for (std::size_t i = 0; i < records.size() && i < kSiteRowsRead; ++i) {
        const std::string first = Lower(Trimmed(records[i].fields.front()));
        if (first == "sample_name") {
            header = i;
            break;
        }
        if (first.starts_with("site_") && records[i].fields.size() > 1) {
            // If a site name is repeated, the later value replaces the earlier one.
            site[first] = std::string(Trimmed(records[i].fields[1]));
        }
    }
    if (header == records.size()) {
        throw series::UsageError(name + ": a site sheet needs a row of sample columns that begins with sample_name");
    }
    for (const char* required : {"site_id", "site_lat", "site_long"}) {
        // Indexing creates an empty entry for an absent name, so a missing row and a blank value
        // fail alike.
        if (site[required].empty()) {
            throw series::UsageError(name + ": the site sheet gives no " + required + " in its first rows");
        }
    }
    const std::optional<double> latitude = Number(site["site_lat"]);
    const std::optional<double> longitude = Number(site["site_long"]);
    if (!latitude || std::fabs(*latitude) > 90.0 || !longitude) {
        throw series::UsageError(name + ": the site sheet's site_lat and site_long must be degrees north and east, not " +
                                 series::QuotedShown(site["site_lat"]) + " and " +
                                 series::QuotedShown(site["site_long"]));
    }

    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < records[header].fields.size(); ++i) {
        // When two columns share a name, the first is used.
        column.try_emplace(Lower(Trimmed(records[header].fields[i])), i);
    }
    Notebook notebook;
    notebook.hasBedding = true;
    // Decided by the header alone, even if every offset cell is blank.
    notebook.offsetColumn = column.contains("gmt_offset") ? OffsetColumn::HoursToGmt : OffsetColumn::None;
    // site_name is optional and is empty when the sheet gives none.
    const SiteRows rows{site["site_id"], site["site_name"], *latitude, *longitude};
    for (std::size_t r = header + 1; r < records.size(); ++r) {
        notebook.rows.push_back(SampleRowReader(records[r], column).Read(rows));
    }
    return notebook;
}

}  // namespace magic
