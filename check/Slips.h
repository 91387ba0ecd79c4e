#pragma once
// The slips that spoil a whole series while every reading looks right: a
// wrong hours to GMT, AM for PM, a west longitude typed as east, a latitude
// of the wrong sign, the wrong day. Each is tried on the series' readings;
// the one that makes them agree, if one clearly does, is named.

#include "convert/Reading.h"
#include "check/SeriesStatistics.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// A series worth searching: at least four used readings that drift or
// spread by more than half a degree.
bool WorthSearchingForSlip(const SeriesStatistics& present);

struct SlipFinding {
    Slip slip;
    SeriesStatistics statistics;  // the series' with the change made
};

// Reduces the readings again under each slip, with the same rejection. The
// best (least sd) is found when its sd is below half of the present one and
// below 0.5 degree, it uses at least three quarters of the readings, it has
// the Sun above the horizon at each used reading, and no other slip comes
// within twice its sd. A slip must apply alike to every reading: its column
// must have one value in the series (the clock times all on one side of
// noon). Near an equinox a 12-hour slip turns every Y by about 180 degrees
// alike: the series agrees with itself, so nothing sets the search off and
// nothing is said.
std::optional<SlipFinding> FindSlip(std::span<const convert::ReadingValues> readings,
                                    const SeriesStatistics& present, const RejectionRule& rule);

// Where the series took the offset from: it names the column to change.
enum class OffsetSource { HoursToGmt, UtcOffset, Timestamp };

// The change as a person would type it: "hours_to_gmt 7 instead of 6",
// "longitude 237.8 instead of 122.2", "time 12 hours later". values is a
// reading of the series; the decimal separator is the file's.
std::string DescribeSlip(Slip slip, const convert::ReadingValues& values, OffsetSource offset,
                         std::string_view decimalSeparator);

}  // namespace series
