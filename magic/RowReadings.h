#pragma once
// A notebook row's readings as the reduction reads them: its moment, its
// readings as text (to tell a copy from a contradiction), and the number
// texts the tables are written with.

#include "convert/TextConversions.h"
#include "magic/Notebook.h"
#include "series/DateForms.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace magic {

// Refraction and the Sun's disc cast a shadow a little below 0 degrees.
inline constexpr double kHorizonDegrees = -1.0;

// value with decimals places, and in the fewest digits that read back the same.
std::string Fixed(double value, int decimals);
std::string Shortest(double value);

// Longitude east in [0, 360) with five decimals; 359.999999 is "0.00000".
std::string LongitudeText(double degrees);

// item added to list unless it is empty or there already.
void AddUnique(std::vector<std::string>& list, const std::string& item);
// The items that are not empty, with between between them.
std::string Joined(const std::vector<std::string>& items, std::string_view between);

// The local moment as a Julian date (days, UTC): hoursToGmt added to the clock.
double JulianDateOf(const series::CalendarDate& date, const convert::ClockTime& clock, double hoursToGmt);

// ISO 8601: 2004-01-15T16:58:00+13:00, without the offset where it is not
// known, the date alone without a time.
std::string TimestampText(const std::optional<series::CalendarDate>& date, const std::optional<convert::ClockTime>& clock,
                          const std::optional<double>& hoursToGmt);

// The readings of a row as text: two rows of one sample with the same text
// are copies, with another a contradiction.
std::string ReadingsText(const NotebookRow& row, const std::string& site);

// Where a sample or site name was first written: its row, its location and
// (of a sample) its readings as text, to tell a copy from a contradiction.
struct NameSeen {
    std::string file;
    std::int64_t line = 0;
    std::string location;
    std::string readings;
};

// "file:line" of the row that named it first.
std::string Where(const NameSeen& seen);

// The window's reading of a row's dial: the reading + 270 (a notebook's
// dial; a sheet's rows hold its reading - 90, so the same), or with a
// clockwise dial the reading taken as 360 less it first. dialOffset is the
// file's own dial reading to the window's (270 a notebook's, 180 a sheet's).
double WindowShadowAngle(double rowShadowAngle, double dialOffset, bool clockwise);

}  // namespace magic
