// The common slips: where each applies, and how a suggestion names it.

#include "SeriesTestSupport.h"
#include "check/Slips.h"

#include <gtest/gtest.h>

namespace {

using convert::ReadingValues;
using series::OffsetSource;
using series::Slip;

// A reading at half past the hour.
ReadingValues Reading(double longitude, double latitude, int year, int month, int day, int hour,
                      double hoursToGmt) {
    // Place leaves the clock at zero, so it is set afterwards. Minutes are fixed at 30 because the
    // twelve-hour slips are decided by the hour in these rows.
    ReadingValues v = testing_support::Place(longitude, latitude, year, month, day, hoursToGmt);
    v.clock = {hour, 30, 0};
    return v;
}

// One case for both functions: DescribeSlip must return name, and ApplySlip must give a reading
// exactly when name is not empty. The separator is the decimal mark the name is written with, so
// 237.75 reads "237,75" under a comma.
struct NameRow {
    const char* what;
    Slip slip;
    ReadingValues values;
    OffsetSource offset;
    const char* separator;
    const char* name;  // empty where the slip does not apply
};

TEST(Slips, NamesTheChangeAsAPersonWouldTypeIt) {
    // Shared by the rows that need an ordinary morning reading: 09:30 with 7 hours to GMT, which
    // is a UTC offset of -07:00.
    const ReadingValues california = Reading(237.8, 37.45, 2001, 6, 21, 9, 7);
    // The value after the slip comes first, then the one the reading holds. Hours to GMT run
    // opposite to a UTC offset, so going from 6 to 7 hours reads as -07:00 instead of -06:00 when
    // the offset came from a utc_offset column. A longitude changes sides as 360 less itself: 360
    // - 122.2 gives 237.8.
    const NameRow rows[] = {
        {"one hour more", Slip::HoursToGmtPlusOne, Reading(237.8, 37.45, 2001, 6, 21, 9, 6),
         OffsetSource::HoursToGmt, ".", "hours_to_gmt 7 instead of 6"},
        {"one hour less", Slip::HoursToGmtMinusOne, california, OffsetSource::HoursToGmt, ".",
         "hours_to_gmt 6 instead of 7"},
        {"from a utc_offset column", Slip::HoursToGmtPlusOne, Reading(237.8, 37.45, 2001, 6, 21, 9, 6),
         OffsetSource::UtcOffset, ".", "utc_offset -07:00 instead of -06:00"},
        {"inside timestamps", Slip::HoursToGmtMinusOne, california, OffsetSource::Timestamp, ".",
         "timestamp offset -06:00 instead of -07:00"},
        {"a half-hour zone's sign", Slip::HoursToGmtSignFlipped, Reading(77.2, 28.6, 2001, 6, 21, 9, 5.5),
         OffsetSource::UtcOffset, ".", "utc_offset +05:30 instead of -05:30"},
        {"sign of an hours count", Slip::HoursToGmtSignFlipped, california, OffsetSource::HoursToGmt, ".",
         "hours_to_gmt -7 instead of 7"},
        {"no sign on zero", Slip::HoursToGmtSignFlipped, Reading(0.1, 51.5, 2001, 6, 21, 9, 0),
         OffsetSource::HoursToGmt, ".", ""},
        {"afternoon as morning", Slip::TimeLater, california, OffsetSource::HoursToGmt, ".",
         "time 12 hours later"},
        {"later from the afternoon", Slip::TimeLater, Reading(237.8, 37.45, 2001, 6, 21, 13, 7),
         OffsetSource::HoursToGmt, ".", ""},
        {"earlier from the afternoon", Slip::TimeEarlier, Reading(237.8, 37.45, 2001, 6, 21, 21, 7),
         OffsetSource::HoursToGmt, ".", "time 12 hours earlier"},
        {"earlier from the morning", Slip::TimeEarlier, california, OffsetSource::HoursToGmt, ".", ""},
        {"west as east, the decimals typed", Slip::LongitudeWestAsEast, Reading(122.25, 37.45, 2001, 6, 21, 9, 7),
         OffsetSource::HoursToGmt, ",", "longitude 237,75 instead of 122,25"},
        {"west as east", Slip::LongitudeWestAsEast, Reading(122.2, 37.45, 2001, 6, 21, 9, 7),
         OffsetSource::HoursToGmt, ".", "longitude 237.8 instead of 122.2"},
        {"Greenwich has no other side", Slip::LongitudeWestAsEast, Reading(0, 51.5, 2001, 6, 21, 9, 0),
         OffsetSource::HoursToGmt, ".", ""},
        {"south for north", Slip::LatitudeSignFlipped, Reading(151.2, -33.9, 2001, 6, 21, 9, -10),
         OffsetSource::HoursToGmt, ".", "latitude 33.9 instead of -33.9"},
        {"the equator", Slip::LatitudeSignFlipped, Reading(10, 0, 2001, 6, 21, 9, -1), OffsetSource::HoursToGmt,
         ".", ""},
        {"into March", Slip::DateLater, Reading(237.8, 37.45, 2001, 2, 28, 9, 8), OffsetSource::HoursToGmt, ".",
         "date 2001-03-01 instead of 2001-02-28"},
        {"a leap day", Slip::DateLater, Reading(237.8, 37.45, 2000, 2, 28, 9, 8), OffsetSource::HoursToGmt, ".",
         "date 2000-02-29 instead of 2000-02-28"},
        {"back a year", Slip::DateEarlier, Reading(237.8, 37.45, 2001, 1, 1, 9, 8), OffsetSource::HoursToGmt,
         ".", "date 2000-12-31 instead of 2001-01-01"},
        {"a timestamp's date", Slip::DateEarlier, california, OffsetSource::Timestamp, ".",
         "timestamp date 2001-06-20 instead of 2001-06-21"},
    };
    for (const NameRow& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(series::DescribeSlip(r.slip, r.values, r.offset, r.separator), r.name);
        // Ties the two functions together: a slip with no description must also yield no changed
        // reading, so a suggestion cannot name a change that was not made.
        EXPECT_EQ(series::ApplySlip(r.slip, r.values).has_value(), *r.name != '\0');
    }
}

// Noon is the dividing line: a clock before it can only move later and one from it on only
// earlier, so the date never has to change.
TEST(Slips, TwelveHoursStayWithinTheDay) {
    ReadingValues v = Reading(237.8, 37.45, 2001, 6, 21, 11, 7);
    v.clock = {11, 59, 59};
    // An assertion that stops the test, because the next line dereferences the optional.
    ASSERT_TRUE(series::ApplySlip(Slip::TimeLater, v));
    EXPECT_EQ(series::ApplySlip(Slip::TimeLater, v)->clock.hour, 23);
    EXPECT_FALSE(series::ApplySlip(Slip::TimeEarlier, v));
    // The first moment of the afternoon: 12 less 12 is hour 0 of the same day.
    v.clock = {12, 0, 0};
    EXPECT_FALSE(series::ApplySlip(Slip::TimeLater, v));
    EXPECT_EQ(series::ApplySlip(Slip::TimeEarlier, v)->clock.hour, 0);
}

TEST(Slips, SearchesOnlyASeriesThatDriftsSpreadsOrHasNoMean) {
    series::SeriesStatistics s;
    s.used = 4;
    // The bound itself is not enough; 0.51 below is.
    s.circle.sd = 0.5;
    EXPECT_FALSE(series::WorthSearchingForSlip(s));
    s.circle.sd = 0.51;
    EXPECT_TRUE(series::WorthSearchingForSlip(s));
    // The spread is still 0.51, so the count alone turns the answer: three used readings are too
    // few, four suffice.
    s.used = 3;
    EXPECT_FALSE(series::WorthSearchingForSlip(s));
    s.used = 4;
    // A small spread, so that the drift set next is the only possible reason to search.
    s.circle.sd = 0.1;
    s.drift = series::Drift{0.5, 0.01, 0.6, true};
    EXPECT_TRUE(series::WorthSearchingForSlip(s));
    // The drift's figures stay as they were; without this flag they are no reason to search.
    s.drift->counts = false;
    EXPECT_FALSE(series::WorthSearchingForSlip(s));
    // Readings that point every way: a slip may bring them together.
    s.drift.reset();
    // The drift is gone and the spread is still 0.1, which leaves the missing mean as the only
    // reason.
    s.noMean = true;
    EXPECT_TRUE(series::WorthSearchingForSlip(s));
    // The minimum of four readings holds for a series without a mean too.
    s.used = 3;
    EXPECT_FALSE(series::WorthSearchingForSlip(s));
}

}  // namespace
