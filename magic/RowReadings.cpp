/*
 * Turns a row's readings into the numbers and texts the records are made of. Number formatting
 * sits at the bottom: the longitude, timestamp and readings texts are built on it. The functions
 * share no state and report no errors; a missing optional value shortens a timestamp or leaves an
 * empty field.
 */
#include "magic/RowReadings.h"

#include "check/CircularStats.h"
#include "series/CivilDays.h"
#include "series/NumberText.h"
#include "series/TimeZones.h"

#include <algorithm>
#include <cstdio>

namespace magic {

std::string Fixed(double value, int decimals) {
    std::string text;
    series::AppendFixed(text, value, decimals, ".");
    return text;
}

std::string Shortest(double value) {
    std::string text;
    series::AppendShortest(text, value, ".");
    return text;
}

std::string LongitudeText(double degrees) {
    const std::string text = Fixed(series::NormalizeDegrees(degrees), 5);
    // Rounding comes after normalizing, so a value just below 360 can still round up to it; hence
    // the test on the text.
    return text == "360.00000" ? "0.00000" : text;
}

void AddUnique(std::vector<std::string>& list, const std::string& item) {
    if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

std::string Joined(const std::vector<std::string>& items, std::string_view between) {
    std::string text;
    for (const std::string& item : items) {
        if (!item.empty()) {
            // The separator waits for text that is already there, so skipped empty items leave no
            // leading or doubled one.
            text += (text.empty() ? "" : std::string(between)) + item;
        }
    }
    return text;
}

double JulianDateOf(const series::CalendarDate& date, const convert::ClockTime& clock, double hoursToGmt) {
    const double days = static_cast<double>(series::DaysFromCivil(date.year, date.month, date.day));
    const double seconds = clock.hour * 3600.0 + clock.minute * 60.0 + clock.second;
    // A Julian day starts at noon, so half a day comes off the epoch's day number to reach
    // midnight. 16:58:00 with hoursToGmt -13 adds 0.70694 - 0.54167 day: 03:58 GMT.
    return static_cast<double>(series::kUnixEpochJulianDay) - 0.5 + days + seconds / 86400.0 + hoursToGmt / 24.0;
}

std::string TimestampText(const std::optional<series::CalendarDate>& date, const std::optional<convert::ClockTime>& clock,
                          const std::optional<double>& hoursToGmt) {
    if (!date) {
        return {};
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
    std::string stamp = text;
    if (clock) {
        std::snprintf(text, sizeof text, "T%02d:%02d:%02d", static_cast<int>(clock->hour),
                      static_cast<int>(clock->minute), static_cast<int>(clock->second));
        stamp += text;
        if (hoursToGmt) {
            // ISO 8601 writes local less GMT, the opposite sign: hoursToGmt -13 becomes +13:00.
            stamp += series::OffsetText(0.0 - *hoursToGmt);
        }
    }
    return stamp;
}

std::string ReadingsText(const NotebookRow& row, const std::string& site) {
    std::string text = site;
    for (const std::optional<double>& value : {row.magAzimuth, row.fieldDip, row.shadowAngle, row.gpsAzimuth,
                                               row.backSightAzimuth, row.latitude, row.longitude, row.bedDip,
                                               row.bedDipDirection}) {
        // The tab is written for a missing value too, so a lone dip cannot read the same as a lone
        // azimuth.
        text += '\t';
        if (value) {
            text += Shortest(*value);
        }
    }
    // The offset is left out, so rows that differ in nothing else compare as copies.
    text += '\t' + TimestampText(row.date, row.clock, std::nullopt);
    return text;
}

std::string Where(const NameSeen& seen) { return seen.file + ":" + std::to_string(seen.line); }

double WindowShadowAngle(double rowShadowAngle, double dialOffset, bool clockwise) {
    // From the gnomon's shadow clockwise to the field arrow: the arrow lies
    // at the Sun's azimuth + 180 + shadow_angle, which is the window's Y for
    // a reading of shadow_angle + 270.
    const double window = series::NormalizeDegrees(rowShadowAngle + 270.0);
    if (!clockwise) {
        return window;
    }
    // The file's own reading r = window - dialOffset, read as 360 - r:
    // 360 - window + 2 dialOffset, the same direction as 2 dialOffset - window.
    return series::NormalizeDegrees(2.0 * dialOffset - window);
}

}  // namespace magic
