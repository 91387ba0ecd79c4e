#pragma once
// A paleomagnetic field notebook as the community's toolkit keeps it (its
// "orient.txt"): line 1 the word tab, a tab and the location; line 2 the
// column names; then one sample a line, tab-delimited. Cells are trimmed;
// a blank lat, long, date, bedding, stratigraphic height, clock offset,
// time zone or participants takes the value of the row before (bedding
// only within a site: see beddingInherited).

#include "convert/TextConversions.h"
#include "series/DateForms.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace magic {

// Whether a file beginning with start is a notebook: its first line is the
// word "tab", then a tab (or nothing more), after a UTF-8 byte-order mark if
// it has one.
bool LooksLikeNotebook(std::string_view start);

// Where the notebook's rows take the clock's offset from, when it has a
// column for it.
enum class OffsetColumn { None, HoursToGmt, UtcOffset, TimeZone };

struct NotebookRow {
    std::int64_t line = 0;
    std::string sample;    // sample_name
    std::string siteName;  // site_name, or empty: the naming rule gives the site
    // Field arrow azimuths and the hade, degrees, as read.
    std::optional<double> magAzimuth, fieldDip, shadowAngle, gpsAzimuth, backSightAzimuth;
    bool hasShadowAngle = false;  // the cell is filled, whether it reads or not
    std::optional<series::CalendarDate> date;  // the row's or the one before's
    std::optional<convert::ClockTime> clock;   // hhmm, local
    std::optional<double> latitude, longitude;  // degrees, longitude as typed (east positive)
    std::optional<double> bedDip, bedDipDirection, height;
    std::string flag;                      // sample_orientation_flag: g, b or empty
    std::vector<std::string> methodCodes;  // method_codes split at ":"
    std::string classes, types, lithologies;  // colon lists as typed
    // The older site_class, site_lithology and site_type: the site's
    // geology, which its samples without their own take.
    std::string siteClasses, siteTypes, siteLithologies;
    // The bedding is not the row's own but the row before's (its cells blank).
    bool beddingInherited = false;
    std::string description, siteDescription, participants;
    // The offset column's value: hours to GMT (clock + hours = UTC), or a
    // zone name.
    std::optional<double> hoursToGmt;
    std::string timeZone;
    // What could not be read, each "bad date \"2/30/21\"" (escaped).
    std::vector<std::string> problems;
    // Of a lab site sheet (magic/SiteSheet.h): the bedding's dip direction
    // is true already (correct_bedding_using_local_dec "no"), the volume or
    // mass, the remark, and the measurement lines a new sample file starts with.
    bool bedDirectionTrue = false;
    std::optional<double> volume;
    std::string remark;
    std::vector<std::string> runs;
};

// What a notebook has that is not read, said with its line: "line 1 has
// more after the location: ...", "columns not read: image_name, IGSN".
struct NotebookNote {
    std::int64_t line = 0;
    std::string text;
};

struct Notebook {
    std::string location;  // empty when line 1 names none (or "demag_orient")
    std::vector<NotebookRow> rows;
    std::vector<NotebookNote> notes;
    bool hasBedding = false;  // a bedding_dip or bedding_dip_direction column
    OffsetColumn offsetColumn = OffsetColumn::None;
    bool HasSunReadings() const;
};

// The notebook in text (its whole file). Throws series::UsageError for a
// first line that is not "tab<TAB>location", or column names without
// sample_name; name is the file as messages give it.
Notebook ReadNotebook(std::string_view text, const std::string& name);

// The items of a colon list ("FS-FD:SO-GT5", "igneous: extrusive"),
// trimmed, empty ones left out.
std::vector<std::string> ColonList(std::string_view text);

// m/d/yy or m/d/yyyy (one or two digits for month and day; two-digit years
// 51-99 are 19yy, 00-50 20yy), or ISO 2004-01-15. Throws
// convert::EConvertError, also for a day the month does not have.
series::CalendarDate ParseNotebookDate(std::string_view text);

// hhmm on the 24-hour clock: h:mm, hh:mm, hh:mm:ss, or 1420 (hmm or hhmm)
// as 14:20. Throws convert::EConvertError.
convert::ClockTime ParseNotebookTime(std::string_view text);

}  // namespace magic
