#pragma once
// Day counts and dates of the proleptic Gregorian calendar.

#include <cstdint>

namespace series {

// The date of a count of days since 1970-01-01 (negative before it).
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);

// The count of days since 1970-01-01 of a date (month 1 to 12).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);

// Julian Day Number of 1970-01-01.
inline constexpr std::int64_t kUnixEpochJulianDay = 2440588;

}  // namespace series
