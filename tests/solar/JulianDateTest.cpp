#include "solar/SolarGeometry.h"
#include "solar/SolarSteps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using solar::JulianDate;
using solar::JulianDayNumber;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct MomentRow {
    std::int32_t year, month, day, hour, minute, second;
    double hoursToGmt;
    double julianDate;  // to 6 decimals
};

// Local clock times with their hours to GMT, and the Julian date of the instant.
constexpr MomentRow kMoments[] = {
    {2000, 1, 1, 12, 0, 0, 0, 2451545.000000},
    {2000, 1, 1, 0, 0, 0, 0, 2451544.500000},
    {2001, 6, 21, 20, 0, 0, 8, 2452082.666667},  // = 04:00 GMT on 22 June
    {2024, 3, 20, 15, 45, 30, 7, 2460390.448264},
    {1900, 1, 1, 0, 0, 0, 0, 2415020.500000},
    {1850, 6, 15, 10, 30, 0, 5, 2396924.145833},
    {2001, 1, 1, 0, 0, 0, 0, 2451910.500000},
    {2001, 6, 21, 10, 30, 0, 7, 2452082.229167},
};

TEST(JulianDate, WorkedExamples) {
    for (const MomentRow& r : kMoments) {
        SCOPED_TRACE(testing::Message() << r.year << '-' << r.month << '-' << r.day << ' ' << r.hour
                                        << ':' << r.minute << ':' << r.second << " +" << r.hoursToGmt);
        double jd = 0;
        JulianDate(r.year, r.month, r.day, r.hour, r.minute, r.second, r.hoursToGmt, jd);
        EXPECT_NEAR(jd, r.julianDate, 0.5e-6);
    }
}

struct DayNumberRow {
    std::int32_t year, month, day;
    std::int64_t dayNumber;
    const char* shows;
};

// Day numbers are the Julian date at 12:00:00 GMT; the extreme rows are the
// exact values of the formula with truncating division, computed in wide
// integers outside this program.
constexpr DayNumberRow kDayNumbers[] = {
    {1582, 10, 15, 2299161, "Gregorian calendar start"},
    {1582, 10, 4, 2299150, "Gregorian rules also before 1582"},
    {-4801, 3, 1, -32409, "division truncates toward zero (flooring gives -32410)"},
    {2000, 3, 0, 2451604, "day 0 is 29 February"},
    {2000, 2, 29, 2451604, "leap day of a century divisible by 400"},
    {2000, 13, 1, 2451911, "month 13 is January of the next year"},
    {2001, 1, 1, 2451911, "1 January 2001"},
    {2001, 0, 1, 2451880, "month 0 is December of the year before"},
    {2000, 12, 1, 2451880, "1 December 2000"},
    {kMax, 1, 1, 784354017000, "largest year, no 32-bit wrap-around"},
    {kMin, 1, 1, -784350575245, "smallest year"},
    {2000, kMax, 1, 65365142844, "largest month"},
    {2000, kMin, 1, -65360239845, "smallest month"},
    {2000, 1, kMax, 2149935191, "largest day"},
    {2000, 1, kMin, -2145032104, "smallest day"},
    {kMax, kMax, kMax, 851864191944, "everything largest"},
    {kMin, kMin, kMin, -851860750284, "everything smallest"},
};

TEST(JulianDate, DayNumbersIncludingExtremeInputs) {
    for (const DayNumberRow& r : kDayNumbers) {
        SCOPED_TRACE(r.shows);
        EXPECT_EQ(JulianDayNumber(r.year, r.month, r.day), r.dayNumber);
        double jd = 0;
        JulianDate(r.year, r.month, r.day, 12, 0, 0, 0.0, jd);
        EXPECT_EQ(jd, static_cast<double>(r.dayNumber));
    }
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Walks every calendar day with an independent Gregorian calendar: each step
// to the next day, across month and year ends, is exactly one day.
TEST(JulianDate, AdvancesOneDayPerCalendarDay) {
    std::int64_t previous = JulianDayNumber(-4701, 12, 31);
    for (int year = -4700; year <= 5000; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                const std::int64_t n = JulianDayNumber(year, month, day);
                ASSERT_EQ(n, previous + 1) << year << '-' << month << '-' << day;
                previous = n;
            }
        }
    }
}

// Clock time and hours to GMT move the instant without normalising: 30 hours
// after midnight is 06:00 the next day.
TEST(JulianDate, ClockTimeOutsideTheDayNamesTheRightInstant) {
    double late = 0;
    double nextMorning = 0;
    JulianDate(2001, 6, 21, 20, 0, 0, 10.0, late);
    JulianDate(2001, 6, 22, 6, 0, 0, 0.0, nextMorning);
    EXPECT_DOUBLE_EQ(late, nextMorning);
    double westOfGreenwich = 0;
    JulianDate(2001, 6, 21, 0, 0, 0, -30.0, westOfGreenwich);
    EXPECT_DOUBLE_EQ(westOfGreenwich, 2452081.5 - 30.0 / 24.0);
}

}  // namespace
