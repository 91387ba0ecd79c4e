#pragma once
// Day counts and dates of the proleptic Gregorian calendar.

#include <cstdint>

namespace series {

// The date of a count of days since 1970-01-01 (negative before it).
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);

// The days of the years 1 to 9999: the first since 1970-01-01, and one
// past the last.
inline constexpr std::int64_t kFirstDayOfYear1 = -719162;       // 0001-01-01
inline constexpr std::int64_t kFirstDayOfYear10000 = 2932897;  // 10000-01-01

// CivilFromDays for a day of the years 1 to 9999 (kFirstDayOfYear1 up to
// kFirstDayOfYear10000), in 32-bit steps: the Euclidean affine functions
// of C. Neri and L. Schneider, "Euclidean affine functions and their
// application to calendar algorithms", Software: Practice and Experience
// 53(4), 2023. Days are counted from 1 March of a year 82 eras of 400
// years back, so every count is positive; 2939745 / 2^32 steps years of
// 365.25 days within a century, 2141 / 2^16 months of 30.6 days.
inline void CivilFromDaysOfYears1To9999(std::int64_t days, int& year, int& month, int& day) {
    constexpr std::uint32_t kEras = 82;
    const auto n = static_cast<std::uint32_t>(days + 719468 + 146097 * kEras);  // days since 1 March
    const std::uint32_t centuryCount = 4 * n + 3;
    const std::uint32_t century = centuryCount / 146097;
    const std::uint32_t dayOfCentury = centuryCount % 146097 / 4;
    const std::uint64_t yearCount = std::uint64_t{2939745} * (4 * dayOfCentury + 3);
    const auto yearOfCentury = static_cast<std::uint32_t>(yearCount >> 32);
    const std::uint32_t dayOfYear = static_cast<std::uint32_t>(yearCount) / 2939745 / 4;  // from 1 March
    const std::uint32_t monthCount = 2141 * dayOfYear + 197913;
    const std::uint32_t marchMonth = monthCount >> 16;  // 3 to 14: March to February
    const bool nextYear = dayOfYear >= 306;             // January and February
    year = static_cast<int>(100 * century + yearOfCentury) - static_cast<int>(400 * kEras) + (nextYear ? 1 : 0);
    month = static_cast<int>(nextYear ? marchMonth - 12 : marchMonth);
    day = static_cast<int>((monthCount & 0xFFFF) / 2141 + 1);
}

// The count of days since 1970-01-01 of a date (month 1 to 12).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

// Julian Day Number of 1970-01-01.
inline constexpr std::int64_t kUnixEpochJulianDay = 2440588;

}  // namespace series
