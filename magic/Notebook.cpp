/*
 * Reads a tab-delimited field notebook into rows of typed values, each row carrying a list of what
 * is wrong with it. ReadNotebook throws a UsageError when the heading lines cannot be used, while
 * a cell that does not read only adds a problem to its row and reading goes on. The parsers of
 * numbers, dates and times signal a bad text with EConvertError, which ReadNotebook catches cell
 * by cell. Rows must be taken from top to bottom, because blank cells take their values from the
 * rows above through one Inherited record.
 */
#include "magic/Notebook.h"

#include "convert/ConvertErrors.h"
#include "series/CivilDays.h"
#include "series/ExtendedForms.h"
#include "series/RunErrors.h"
#include "series/SafeText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <tuple>

namespace magic {
namespace {

using convert::EConvertError;

// The result is a view into the given text, so it lasts no longer than that text does.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The lines of the text: LF, CRLF or CR ends.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            // CR LF is one line end. Counting it as two would add empty lines and put every later
            // line number in the messages out.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // A last line without an end still counts, while an end at the very close of the text adds no
    // empty line.
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

// Blank cells are kept and there is at least one cell, because ReadNotebook finds a column's cell
// by its position in the line.
std::vector<std::string_view> Cells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(Trimmed(line.substr(start, tab == std::string_view::npos ? tab : tab - start)));
        if (tab == std::string_view::npos) {
            return cells;
        }
        start = tab + 1;
    }
}

}  // namespace

// Splits at colons, trims each item and drops the empty ones, so "A: :B:" gives A and B, and a
// blank text gives an empty list.
std::vector<std::string> ColonList(std::string_view text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // After a closing colon start equals the size, which substr accepts as an empty piece; the
    // next start, size + 1, ends the loop.
    while (start <= text.size()) {
        const std::size_t colon = std::min(text.find(':', start), text.size());
        const std::string_view item = Trimmed(text.substr(start, colon - start));
        if (!item.empty()) {
            items.emplace_back(item);
        }
        start = colon + 1;
    }
    return items;
}

namespace {

// A number with "." as the point, an optional sign; finite.
double ParseNumber(std::string_view text) {
    // from_chars takes a minus sign but no plus, so a plus is removed first.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end is compared so that "12abc" or "3,5" is not read as its leading number, and the
    // finite test is needed because from_chars also reads "inf" and "nan".
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw EConvertError("not a number");
    }
    return value;
}

// Digits only, 1 to maxDigits of them.
int ParseDigits(std::string_view text, std::size_t maxDigits) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars would accept "-5" for an int, so the first character is tested as well. The empty
    // test comes first because front() needs a character. Leading zeros count towards maxDigits.
    if (text.empty() || text.size() > maxDigits || error != std::errc() || end != text.data() + text.size() ||
        text.front() == '-' || text.front() == '+') {
        throw EConvertError("not a number");
    }
    return value;
}

series::CalendarDate CheckedDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1) {
        throw EConvertError("no such date");
    }
    std::int64_t y = 0;
    int m = 0, d = 0;
    // Going to a day number and back gives the date the calendar really has there; a day past the
    // end of its month comes back with another month or day.
    series::CivilFromDays(series::DaysFromCivil(year, month, day), y, m, d);
    if (m != month || d != day) {
        throw EConvertError("no such date");  // 2/30, 4/31
    }
    return {year, month, day};
}

// The columns the notebook is read by.
enum class Field {
    SampleName, SiteName, MagAzimuth, FieldDip, ShadowAngle, Hhmm, Date, Lat, Long, BeddingDipDirection,
    BeddingDip, Flag, MethodCodes, GpsAz, MagAzBs, SampleClass, SampleLithology, SampleType,
    SampleDescription, SiteDescription, StratigraphicHeight, Participants, HoursToGmt, UtcOffset, TimeZone,
    SiteClass, SiteLithology, SiteType,
};

struct FieldName {
    std::string_view name;
    Field field;
};

// By their exact names; the older names of the flag and the method codes too.
constexpr FieldName kFieldNames[] = {
    {"sample_name", Field::SampleName},
    {"site_name", Field::SiteName},
    {"mag_azimuth", Field::MagAzimuth},
    {"field_dip", Field::FieldDip},
    {"shadow_angle", Field::ShadowAngle},
    {"hhmm", Field::Hhmm},
    {"date", Field::Date},
    {"lat", Field::Lat},
    {"long", Field::Long},
    {"bedding_dip_direction", Field::BeddingDipDirection},
    {"bedding_dip", Field::BeddingDip},
    {"sample_orientation_flag", Field::Flag},
    {"sample_flag", Field::Flag},
    {"method_codes", Field::MethodCodes},
    {"magic_method_codes", Field::MethodCodes},
    {"GPS_Az", Field::GpsAz},
    {"mag_az_bs", Field::MagAzBs},
    {"sample_class", Field::SampleClass},
    {"sample_lithology", Field::SampleLithology},
    {"sample_type", Field::SampleType},
    {"site_class", Field::SiteClass},  // the older names of the toolkit's McMurdo example
    {"site_lithology", Field::SiteLithology},
    {"site_type", Field::SiteType},
    {"sample_description", Field::SampleDescription},
    {"site_description", Field::SiteDescription},
    {"stratigraphic_height", Field::StratigraphicHeight},
    {"participants", Field::Participants},
    {"hours_to_gmt", Field::HoursToGmt},
    {"utc_offset", Field::UtcOffset},
    {"time_zone", Field::TimeZone},
};

// What a row inherits from the rows before it, and the line of a bad cell
// that left nothing to inherit.
struct Inherited {
    // What the last filled cell gave, or none if no row has filled it yet or its text did not
    // read.
    std::optional<series::CalendarDate> date;
    std::optional<double> latitude, longitude, bedDip, bedDipDirection, height;
    // The line whose bad cell blocks the rows below it, or 0 when none does. The messages use it
    // to tell a bad source from a missing one.
    std::int64_t badDate = 0, badLatitude = 0, badLongitude = 0;
    // A day's clock and party, typed on its first row.
    std::optional<double> hoursToGmt;
    std::string timeZone, participants;
};

}  // namespace

// Looks no further than the first line, so the start of a text is enough, provided it holds that
// whole line.
bool LooksLikeNotebook(std::string_view start) {
    if (start.starts_with("\xEF\xBB\xBF")) {
        start.remove_prefix(3);  // the byte-order mark Excel and Notepad write
    }
    const std::string_view first = start.substr(0, start.find_first_of("\r\n"));
    const std::size_t tab = first.find('\t');
    // After a tab character the location may be anything. Without one, the line may have at most
    // four characters, which allows "tab" and one stray blank.
    return Trimmed(first.substr(0, tab)) == "tab" && (tab != std::string_view::npos || first.size() <= 4);
}

bool Notebook::HasSunReadings() const {
    // The flag is set by any filled shadow_angle cell, so a reading that could not be parsed
    // counts too.
    return std::any_of(rows.begin(), rows.end(), [](const NotebookRow& r) { return r.hasShadowAngle; });
}

// A dash anywhere selects the ISO form, otherwise month/day/year is expected. Both forms end in
// CheckedDate, and every failure that it or the digit parsing finds is an EConvertError.
series::CalendarDate ParseNotebookDate(std::string_view text) {
    text = Trimmed(text);
    if (text.find('-') != std::string_view::npos) {
        const series::CalendarDate iso = series::ParseIsoDate(text);
        return CheckedDate(iso.year, iso.month, iso.day);
    }
    const std::size_t first = text.find('/');
    const std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
    // Exactly two slashes are required; when the first is missing, second is npos as well and the
    // same test catches it.
    if (second == std::string_view::npos || text.find('/', second + 1) != std::string_view::npos) {
        throw EConvertError("not m/d/yy");
    }
    const int month = ParseDigits(text.substr(0, first), 2);
    const int day = ParseDigits(text.substr(first + 1, second - first - 1), 2);
    const std::string_view yearText = text.substr(second + 1);
    int year = ParseDigits(yearText, 4);
    // The length of the text decides, not its value, so "0021" stays the year 21. Of two digits,
    // 51 to 99 mean 1951 to 1999 and 00 to 50 mean 2000 to 2050.
    if (yearText.size() == 2) {
        year += year > 50 ? 1900 : 2000;
    } else if (yearText.size() != 4) {
        throw EConvertError("a year of two or four digits");
    }
    return CheckedDate(year, month, day);
}

// Takes hh:mm, hh:mm:ss or digits alone, and throws EConvertError for the rest.
convert::ClockTime ParseNotebookTime(std::string_view text) {
    text = Trimmed(text);
    convert::ClockTime clock;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        // Without a colon the last two digits are the minutes and what stands before them the
        // hour: "930" is 9:30 and "1415" is 14:15. Two digits would leave no hour.
        if (text.size() < 3) {
            throw EConvertError("not hh:mm");
        }
        clock.hour = ParseDigits(text.substr(0, text.size() - 2), 2);
        clock.minute = ParseDigits(text.substr(text.size() - 2), 2);
    } else {
        clock.hour = ParseDigits(text.substr(0, colon), 2);
        const std::string_view rest = text.substr(colon + 1);
        const std::size_t second = rest.find(':');
        const std::string_view minutes = rest.substr(0, second);
        // The hour may have one digit but the minutes need both, so "9:05" reads and "9:5" is
        // refused as unclear.
        if (minutes.size() != 2) {
            throw EConvertError("not hh:mm");
        }
        clock.minute = ParseDigits(minutes, 2);
        if (second != std::string_view::npos) {
            const std::string_view seconds = rest.substr(second + 1);
            if (seconds.size() != 2) {
                throw EConvertError("not hh:mm:ss");
            }
            clock.second = ParseDigits(seconds, 2);
        }
    }
    // ParseDigits has already refused signs, so only the upper limits are left to test; 24:00
    // fails here.
    if (clock.hour > 23 || clock.minute > 59 || clock.second > 59) {
        throw EConvertError("not a time of day");
    }
    return clock;
}

// The cells are views into text, so whatever the notebook keeps is copied into strings or parsed
// before the call returns. The name serves only to open the error messages.
Notebook ReadNotebook(std::string_view text, const std::string& name) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);  // a byte-order mark some editors write
    }
    const std::vector<std::string_view> lines = Lines(text);
    if (lines.empty() || !LooksLikeNotebook(lines.front())) {
        throw series::UsageError(name + ":1: not a field notebook: its first line must be \"tab\", a tab and the location");
    }
    Notebook notebook;
    const std::vector<std::string_view> first = Cells(lines.front());
    // The word "demag_orient" in the location's place is not taken as a location, and the field
    // keeps its default.
    if (first.size() > 1 && first[1] != "demag_orient") {
        notebook.location = std::string(first[1]);
    }
    // Line 1 is the word, the location and at most empty cells after it.
    std::string rest;
    for (std::size_t i = 2; i < first.size(); ++i) {
        if (!first[i].empty()) {
            rest += (rest.empty() ? "" : " ") + series::QuotedShown(first[i]);
        }
    }
    if (!rest.empty()) {
        notebook.notes.push_back({1, "line 1 has more after the location: " + rest + " not read"});
    }
    if (lines.size() < 2) {
        throw series::UsageError(name + ":2: no column names");
    }
    const std::vector<std::string_view> names = Cells(lines[1]);
    std::map<Field, std::size_t> columns;
    std::string notRead;
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool known = false;
        for (const FieldName& f : kFieldNames) {
            // The first column for a field wins. A repeat, or a second name for the same field
            // such as sample_flag after sample_orientation_flag, stays unknown and is listed among
            // the columns not read.
            if (names[i] == f.name && !columns.contains(f.field)) {
                columns[f.field] = i;
                known = true;
            }
        }
        if (!known && !names[i].empty()) {
            notRead += (notRead.empty() ? "" : ", ") + series::QuotedShown(names[i]);
        }
    }
    if (!notRead.empty()) {
        notebook.notes.push_back({2, "columns not read (their cells go into no table): " + notRead});
    }
    if (!columns.contains(Field::SampleName)) {
        throw series::UsageError(name + ":2: no sample_name column: a notebook names each sample");
    }
    // All three columns tell how the clock stands to GMT, so two of them could contradict each
    // other; the file is refused before any row is read.
    const int offsetColumns = (columns.contains(Field::HoursToGmt) ? 1 : 0) +
                              (columns.contains(Field::UtcOffset) ? 1 : 0) +
                              (columns.contains(Field::TimeZone) ? 1 : 0);
    if (offsetColumns > 1) {
        throw series::UsageError(name + ":2: more than one of the columns hours_to_gmt, utc_offset and time_zone");
    }
    // At most one of the three is present by now, so the order of these tests does not matter.
    notebook.offsetColumn = columns.contains(Field::HoursToGmt)  ? OffsetColumn::HoursToGmt
                            : columns.contains(Field::UtcOffset) ? OffsetColumn::UtcOffset
                            : columns.contains(Field::TimeZone)  ? OffsetColumn::TimeZone
                                                                 : OffsetColumn::None;
    notebook.hasBedding = columns.contains(Field::BeddingDip) || columns.contains(Field::BeddingDipDirection);

    // Lives outside the loop, since it is the one thing that passes from row to row.
    Inherited before;
    for (std::size_t l = 2; l < lines.size(); ++l) {
        const std::vector<std::string_view> cells = Cells(lines[l]);
        // A column the notebook lacks, a line that ends too early and a blank cell all read as
        // empty, so the code below need not tell them apart.
        const auto cell = [&](Field f) -> std::string_view {
            const auto at = columns.find(f);
            return at == columns.end() || at->second >= cells.size() ? std::string_view() : cells[at->second];
        };
        // Such a line gives no row and leaves the inherited values as they were, but it still
        // counts in the line numbers.
        if (std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); })) {
            continue;  // a blank line
        }
        NotebookRow row;
        row.line = static_cast<std::int64_t>(l + 1);
        const auto bad = [&row](std::string_view column, std::string_view value) {
            row.problems.push_back("bad " + std::string(column) + " " + series::QuotedShown(value));
        };
        // A number cell: none when blank; noted when it does not read.
        const auto number = [&](Field f, std::string_view column) -> std::optional<double> {
            const std::string_view t = cell(f);
            if (t.empty()) {
                return std::nullopt;
            }
            try {
                return ParseNumber(t);
            } catch (const EConvertError&) {
                bad(column, t);
                return std::nullopt;
            }
        };
        // A blank cell takes the value before; a bad one is noted and
        // passes nothing on.
        const auto inherited = [&](Field f, std::string_view column, std::optional<double>& last) {
            if (cell(f).empty()) {
                return last;
            }
            // Assigned even when the cell is bad: number gives none then, which clears the older
            // value so that the rows below cannot take it.
            last = number(f, column);
            return last;
        };
        row.sample = std::string(cell(Field::SampleName));
        if (row.sample.empty()) {
            row.problems.emplace_back("no sample_name");
        }
        row.siteName = std::string(cell(Field::SiteName));
        row.magAzimuth = number(Field::MagAzimuth, "mag_azimuth");
        row.fieldDip = number(Field::FieldDip, "field_dip");
        // Taken from the text, not the parsed number, so that an unreadable angle can be told from
        // one that was never written.
        row.hasShadowAngle = !cell(Field::ShadowAngle).empty();
        row.shadowAngle = number(Field::ShadowAngle, "shadow_angle");
        row.gpsAzimuth = number(Field::GpsAz, "GPS_Az");
        row.backSightAzimuth = number(Field::MagAzBs, "mag_az_bs");
        if (const std::string_view t = cell(Field::Date); !t.empty()) {
            try {
                before.date = ParseNotebookDate(t);
                before.badDate = 0;
            } catch (const EConvertError&) {
                bad("date", t);
                // Keeping the older date would quietly place this row and the blank ones below it
                // on the wrong day.
                before.date.reset();
                before.badDate = row.line;
            }
        }
        row.date = before.date;
        // The time is not inherited: a row with a blank or bad hhmm gets no clock of its own from
        // here.
        if (const std::string_view t = cell(Field::Hhmm); !t.empty()) {
            try {
                row.clock = ParseNotebookTime(t);
            } catch (const EConvertError&) {
                bad("hhmm", t);
            }
        }
        row.latitude = inherited(Field::Lat, "lat", before.latitude);
        row.longitude = inherited(Field::Long, "long", before.longitude);
        // True only if both cells are blank and an earlier row left a dip or a direction. A row
        // that fills just one of them counts as having its own bedding, even though the other may
        // still come from above.
        row.beddingInherited = cell(Field::BeddingDip).empty() && cell(Field::BeddingDipDirection).empty() &&
                               (before.bedDip || before.bedDipDirection);
        row.bedDip = inherited(Field::BeddingDip, "bedding_dip", before.bedDip);
        row.bedDipDirection = inherited(Field::BeddingDipDirection, "bedding_dip_direction", before.bedDipDirection);
        row.height = inherited(Field::StratigraphicHeight, "stratigraphic_height", before.height);
        // Only the row's copy is cleared. A blank cell further down takes the same value, fails
        // here again and, having no text of its own to show, is reported as the row before's.
        if (row.latitude && std::fabs(*row.latitude) > 90.0) {
            bad("lat", cell(Field::Lat).empty() ? "(the row before's)" : cell(Field::Lat));
            row.latitude.reset();
        }
        // A filled place cell that does not read leaves the rows after it nothing to take.
        for (const auto& [f, value, badLine] : {std::tuple{Field::Lat, &row.latitude, &before.badLatitude},
                                                std::tuple{Field::Long, &row.longitude, &before.badLongitude}}) {
            // A blank cell leaves the mark alone. This has to follow the range test above, so that
            // a latitude of 95, which parses but was cleared, also marks its line as bad.
            if (!cell(f).empty()) {
                *badLine = *value ? 0 : row.line;
            }
        }
        // The inherited copy keeps the -1, so blank cells below also mean no height and do not
        // fall back on an older one.
        if (row.height && *row.height == -1.0) {
            row.height.reset();  // the toolkit's mark of no height
        }
        row.flag = std::string(cell(Field::Flag));
        row.methodCodes = ColonList(cell(Field::MethodCodes));
        row.classes = std::string(cell(Field::SampleClass));
        row.types = std::string(cell(Field::SampleType));
        row.lithologies = std::string(cell(Field::SampleLithology));
        row.siteClasses = std::string(cell(Field::SiteClass));
        row.siteTypes = std::string(cell(Field::SiteType));
        row.siteLithologies = std::string(cell(Field::SiteLithology));
        row.description = std::string(cell(Field::SampleDescription));
        row.siteDescription = std::string(cell(Field::SiteDescription));
        row.participants = std::string(cell(Field::Participants));
        if (const std::string_view t = cell(Field::HoursToGmt); !t.empty()) {
            try {
                row.hoursToGmt = ParseNumber(t);
                // The value is already stored when the range is tested, so it is cleared first;
                // the throw then lands in the handler below, which reports it like a text that
                // does not parse.
                if (std::fabs(*row.hoursToGmt) > 24.0) {  // no clock is a day or more from GMT
                    row.hoursToGmt.reset();
                    throw EConvertError("not an offset");
                }
            } catch (const EConvertError&) {
                bad("hours_to_gmt", t);
            }
        }
        if (const std::string_view t = cell(Field::UtcOffset); !t.empty()) {
            try {
                // The two columns count in opposite directions, so an offset of 2 is stored as -2.
                // Subtracting from 0.0 keeps a zero offset at plain 0, where a unary minus would
                // give -0.
                row.hoursToGmt = 0.0 - series::ParseUtcOffset(t);
            } catch (const EConvertError&) {
                bad("utc_offset", t);
            }
        }
        row.timeZone = std::string(cell(Field::TimeZone));
        // A blank offset, zone or participants cell takes the row before's.
        if (cell(Field::HoursToGmt).empty() && cell(Field::UtcOffset).empty()) {
            row.hoursToGmt = before.hoursToGmt;
        } else {
            // A filled cell replaces what later rows inherit even if it was bad, so they do not
            // pick up an offset from before it.
            before.hoursToGmt = row.hoursToGmt;  // none after a bad cell
        }
        for (const auto& [field, value, last] : {std::tuple{Field::TimeZone, &row.timeZone, &before.timeZone},
                                                 std::tuple{Field::Participants, &row.participants, &before.participants}}) {
            // These are plain texts and cannot fail to parse, so a filled cell simply becomes the
            // value for the rows below.
            if (cell(field).empty()) {
                *value = *last;
            } else {
                *last = *value;
            }
        }
        // The first row without a place or a date, and every row after it
        // until one gives them, cannot be placed.
        for (const auto& [column, missing, badLine] :
             {std::tuple{"lat", cell(Field::Lat).empty() && !row.latitude, before.badLatitude},
              std::tuple{"long", cell(Field::Long).empty() && !row.longitude, before.badLongitude},
              std::tuple{"date", cell(Field::Date).empty() && !row.date, before.badDate}}) {
            if (missing && badLine != 0) {
                row.problems.push_back(std::string("no ") + column + " on this row, and the one to take from line " +
                                       std::to_string(badLine) + " is bad");
            } else if (missing) {
                row.problems.push_back(std::string("no ") + column + " on this row, and none to take from the rows before");
            }
        }
        // A row with problems is stored like any other; its problems list is how the reader of the
        // notebook learns of them.
        notebook.rows.push_back(std::move(row));
    }
    return notebook;
}

}  // namespace magic
