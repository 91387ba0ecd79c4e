#pragma once
// The slips that spoil a whole series while every reading looks right: a
// wrong hours to GMT, AM for PM, a west longitude typed as east, a latitude
// of the wrong sign, the wrong day. Each is tried on the series' readings;
// the one that makes them agree, if one clearly does, is named.

#include "convert/Reading.h"
#include "check/SeriesStatistics.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace series {

enum class Slip {
    HoursToGmtPlusOne,
    HoursToGmtMinusOne,
    HoursToGmtSignFlipped,
    TimeLater,        // every clock time 12 hours later
    TimeEarlier,      // every clock time 12 hours earlier
    LongitudeWestAsEast,  // 360 - longitude
    LatitudeSignFlipped,
    DateLater,        // a day later
    DateEarlier,      // a day earlier
};

inline constexpr Slip kSlips[] = {
    Slip::HoursToGmtPlusOne, Slip::HoursToGmtMinusOne, Slip::HoursToGmtSignFlipped,
    Slip::TimeLater,         Slip::TimeEarlier,        Slip::LongitudeWestAsEast,
    Slip::LatitudeSignFlipped, Slip::DateLater,        Slip::DateEarlier,
};

// The reading with the slip's change made; none where it cannot apply: a
// sign flip of zero, 12 hours later from the afternoon or earlier from the
// morning (the clock of the same day is meant).
std::optional<convert::ReadingValues> ApplySlip(Slip slip, const convert::ReadingValues& values);

// A series worth searching: at least four used readings that drift, spread
// by more than half a degree, or point every way (no mean).
bool WorthSearchingForSlip(const SeriesStatistics& present);

struct SlipFinding {
    Slip slip;
    SeriesStatistics statistics;  // the series' with the change made
};

struct SlipSearch {
    std::optional<SlipFinding> finding;  // the slip named, if one clearly mends the series
    // Slips the series cannot show: each changes the Ys too evenly (the
    // spread of its per-reading changes, their mean removed, is at most
    // 3 x sd_y and below 0.5 degree) to tell from the series' own scatter.
    // None for a series without a mean.
    std::vector<Slip> cannotTell;
    // Every slip reduced again (two readings or more), with the series it gives.
    std::vector<SlipFinding> tried;
};

// The readings a slip is tried on, each made when it is asked for, so a
// long series keeps only what makes them; reference, when set, gives the
// compass bearing of each (a series of declinations).
struct SlipReadings {
    std::size_t count = 0;
    std::function<convert::ReadingValues(std::size_t)> reading;
    std::function<double(std::size_t)> reference;

    // Over readings and references kept whole (references may be empty).
    static SlipReadings Of(std::span<const convert::ReadingValues> readings, std::span<const double> references = {});
};

// Reduces the readings (the series' used ones, or all when it lost more
// than a quarter) again under each slip that applies alike to every reading
// (its column has one value in the series; 12 hours later only from the
// morning, earlier only from the afternoon), with no rejection of their own;
// presentYs are their Ys as the series has them. A slip the series cannot
// show (its changes too even for the series' scatter, or spanning no more
// than twice the step the dial was read to: 1 degree when every shadow
// angle is whole, 0.5 when every one is a half, else 0.1) is listed in
// cannotTell and never named. When worth searching, the slip of least sd is
// named if it gives a mean with no drift, its sd is below 0.5 degree and
// below the present one divided by the square root of the 0.1% point of
// F(n - 1, n - 1) (12 for four readings, 2 from twenty-one on; any, when
// the present series has no mean), the Sun stands above -1 degree at every
// reading, and neither another slip nor an error outside the list (a
// latitude 1 to 10 degrees off, day and month swapped, a date a week or a
// month off, a longitude 3.75 or 7.5 degrees off) comes within twice its
// sd, which counts as no less than the sd of rounding to the dial's step.
// A reading's reference, when given, is subtracted from its Y as it is
// reduced again: a compass bearing per reading, when the series is of
// declinations (presentYs are then the declinations).
SlipSearch SearchSlips(const SlipReadings& readings, std::span<const double> presentYs,
                       const SeriesStatistics& present, bool worthSearching);

// Where the series took the offset from: it names the column to change.
enum class OffsetSource {
    HoursToGmt,
    UtcOffset,
    Timestamp,
    GmtOffset,  // a lab site sheet's GMT_offset: hours subtracted from the clock, local minus UTC
    TimeZone,   // a zone's name (--time-zone or a time_zone column): the offset it gives
};

// The slips a series cannot show, grouped as a person would say them:
// "hours_to_gmt +-1, time 12 hours".
std::string CannotTellText(std::span<const Slip> slips, OffsetSource offset);

// The change as a person would type it: "hours_to_gmt 7 instead of 6",
// "longitude 237.8 instead of 122.2", "time 12 hours later". values is a
// reading of the series; the decimal separator is the file's.
std::string DescribeSlip(Slip slip, const convert::ReadingValues& values, OffsetSource offset,
                         std::string_view decimalSeparator);

}  // namespace series
