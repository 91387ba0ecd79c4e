#include "check/Slips.h"

#include "series/CivilDays.h"
#include "series/NumberText.h"
#include "solar/SolarSteps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace series {
namespace {

constexpr std::int32_t kNoonSeconds = 12 * 3600;
// Thresholds of a slip worth naming, degrees.
constexpr double kConsistentSd = 0.5;
constexpr double kHorizonDegrees = -1.0;  // refraction and the Sun's disc cast a shadow a little below 0

std::int32_t SecondsOfDay(const convert::ClockTime& c) {
    return c.hour * 3600 + c.minute * 60 + c.second;
}

// The quantity a slip changes has one value in the whole series.
bool SameInEvery(Slip slip, std::span<const convert::ReadingValues> readings) {
    const convert::ReadingValues& first = readings.front();
    return std::all_of(readings.begin(), readings.end(), [&](const convert::ReadingValues& v) {
        switch (slip) {
        case Slip::HoursToGmtPlusOne:
        case Slip::HoursToGmtMinusOne:
        case Slip::HoursToGmtSignFlipped:
            return v.hoursToGmt == first.hoursToGmt;
        case Slip::LongitudeWestAsEast:
            return v.longitude == first.longitude;
        case Slip::LatitudeSignFlipped:
            return v.latitude == first.latitude;
        case Slip::DateLater:
        case Slip::DateEarlier:
            return v.year == first.year && v.month == first.month && v.day == first.day;
        case Slip::TimeLater:
        case Slip::TimeEarlier:
            return true;
        }
        return false;
    });
}

void ShiftDate(convert::ReadingValues& v, int days) {
    std::int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(solar::JulianDayNumber(v.year, v.month, v.day) + days - kUnixEpochJulianDay, year,
                  month, day);
    v.year = static_cast<std::int32_t>(year);
    v.month = month;
    v.day = day;
}

struct Candidate {
    Slip slip;
    SeriesStatistics statistics;
};

// The series reduced again with the slip's change; none where it does not
// apply or gives a series that cannot be (the Sun down, most readings out).
std::optional<Candidate> TrySlip(Slip slip, std::span<const convert::ReadingValues> readings,
                                 const RejectionRule& rule) {
    if (!SameInEvery(slip, readings)) {
        return std::nullopt;
    }
    std::vector<SeriesPoint> points;
    std::vector<double> altitudes;
    points.reserve(readings.size());
    for (const convert::ReadingValues& v : readings) {
        const std::optional<convert::ReadingValues> changed = ApplySlip(slip, v);
        if (!changed) {
            return std::nullopt;
        }
        double altitude = 0;
        const convert::ReadingSolution s = convert::SolveReading(*changed, altitude);
        points.push_back({s.yAngle, s.julianDate});
        altitudes.push_back(altitude);
    }
    RejectOutliers(points, rule);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i].rejected && !(altitudes[i] > kHorizonDegrees)) {
            return std::nullopt;
        }
    }
    Candidate c{slip, Summarize(points)};
    if (c.statistics.used * 4 < readings.size() * 3) {
        return std::nullopt;
    }
    return c;
}

// Shortest decimals that read back as value, at most 9 after the point.
int DecimalsOf(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc()) {
        return 0;
    }
    const std::string_view digits(text, static_cast<std::size_t>(end - text));
    const std::size_t point = digits.find('.');
    if (digits.find('e') != std::string_view::npos || point == std::string_view::npos) {
        return 0;
    }
    return static_cast<int>(std::min<std::size_t>(digits.size() - point - 1, 9));
}

// value with the given decimals and separator; no sign on zero.
std::string Decimal(double value, int decimals, std::string_view separator) {
    std::string text;
    AppendFixed(text, value, decimals, separator);
    return text;
}

// A UTC offset in hours as +hh:mm (rounded to the minute).
std::string OffsetText(double hours) {
    const long minutes = std::lround(std::fabs(hours) * 60.0);
    char text[32];
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", hours < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

std::string DateText(const convert::ReadingValues& v) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(v.year), static_cast<int>(v.month),
                  static_cast<int>(v.day));
    return text;
}

}  // namespace

std::optional<convert::ReadingValues> ApplySlip(Slip slip, const convert::ReadingValues& values) {
    convert::ReadingValues v = values;
    switch (slip) {
    case Slip::HoursToGmtPlusOne:
        v.hoursToGmt += 1.0;
        break;
    case Slip::HoursToGmtMinusOne:
        v.hoursToGmt -= 1.0;
        break;
    case Slip::HoursToGmtSignFlipped:
        if (v.hoursToGmt == 0.0) {
            return std::nullopt;
        }
        v.hoursToGmt = -v.hoursToGmt;
        break;
    case Slip::TimeLater:
        if (SecondsOfDay(v.clock) >= kNoonSeconds) {
            return std::nullopt;
        }
        v.clock.hour += 12;
        break;
    case Slip::TimeEarlier:
        if (SecondsOfDay(v.clock) < kNoonSeconds) {
            return std::nullopt;
        }
        v.clock.hour -= 12;
        break;
    case Slip::LongitudeWestAsEast:
        // West longitudes typed as east: the same number of degrees the other way.
        if (v.longitude == 0.0 || v.longitude == 180.0) {
            return std::nullopt;
        }
        v.longitude = 360.0 - v.longitude;
        break;
    case Slip::LatitudeSignFlipped:
        if (v.latitude == 0.0) {
            return std::nullopt;
        }
        v.latitude = -v.latitude;
        break;
    case Slip::DateLater:
        ShiftDate(v, 1);
        break;
    case Slip::DateEarlier:
        ShiftDate(v, -1);
        break;
    }
    return v;
}

bool WorthSearchingForSlip(const SeriesStatistics& present) {
    return present.used >= 4 &&
           ((present.drift && present.drift->counts) || present.circle.sd > kConsistentSd);
}

std::optional<SlipFinding> FindSlip(std::span<const convert::ReadingValues> readings,
                                    const SeriesStatistics& present, const RejectionRule& rule) {
    if (readings.empty()) {
        return std::nullopt;
    }
    std::vector<Candidate> good;
    for (const Slip slip : kSlips) {
        if (const std::optional<Candidate> c = TrySlip(slip, readings, rule)) {
            const double sd = c->statistics.circle.sd;
            if (sd < present.circle.sd / 2.0 && sd < kConsistentSd) {
                good.push_back(*c);
            }
        }
    }
    if (good.empty()) {
        return std::nullopt;
    }
    std::sort(good.begin(), good.end(), [](const Candidate& a, const Candidate& b) {
        return a.statistics.circle.sd < b.statistics.circle.sd;
    });
    // Two slips that mend the series about as well: say nothing rather than guess.
    if (good.size() > 1 && good[1].statistics.circle.sd < 2.0 * good[0].statistics.circle.sd) {
        return std::nullopt;
    }
    return SlipFinding{good[0].slip, good[0].statistics};
}

std::string DescribeSlip(Slip slip, const convert::ReadingValues& values, OffsetSource offset,
                         std::string_view decimalSeparator) {
    const std::optional<convert::ReadingValues> changed = ApplySlip(slip, values);
    if (!changed) {
        return {};
    }
    const auto instead = [](std::string_view column, const std::string& now, const std::string& was) {
        return std::string(column) + " " + now + " instead of " + was;
    };
    switch (slip) {
    case Slip::HoursToGmtPlusOne:
    case Slip::HoursToGmtMinusOne:
    case Slip::HoursToGmtSignFlipped:
        switch (offset) {
        case OffsetSource::HoursToGmt: {
            const int decimals = DecimalsOf(values.hoursToGmt);
            return instead("hours_to_gmt", Decimal(changed->hoursToGmt, decimals, decimalSeparator),
                           Decimal(values.hoursToGmt, decimals, decimalSeparator));
        }
        case OffsetSource::UtcOffset:
            return instead("utc_offset", OffsetText(-changed->hoursToGmt), OffsetText(-values.hoursToGmt));
        case OffsetSource::Timestamp:
            return instead("timestamp offset", OffsetText(-changed->hoursToGmt),
                           OffsetText(-values.hoursToGmt));
        }
        return {};
    case Slip::TimeLater:
        return "time 12 hours later";
    case Slip::TimeEarlier:
        return "time 12 hours earlier";
    case Slip::LongitudeWestAsEast: {
        const int decimals = DecimalsOf(values.longitude);
        return instead("longitude", Decimal(changed->longitude, decimals, decimalSeparator),
                       Decimal(values.longitude, decimals, decimalSeparator));
    }
    case Slip::LatitudeSignFlipped: {
        const int decimals = DecimalsOf(values.latitude);
        return instead("latitude", Decimal(changed->latitude, decimals, decimalSeparator),
                       Decimal(values.latitude, decimals, decimalSeparator));
    }
    case Slip::DateLater:
    case Slip::DateEarlier:
        return instead(offset == OffsetSource::Timestamp ? "timestamp date" : "date",
                       DateText(*changed), DateText(values));
    }
    return {};
}

}  // namespace series
