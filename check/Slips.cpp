#include "check/Slips.h"

#include "series/CivilDays.h"
#include "series/DateForms.h"
#include "check/CircularStats.h"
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

// Whether the quantity the slip changes is the same in v as in first.
bool Same(Slip slip, const convert::ReadingValues& first, const convert::ReadingValues& v) {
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
}

// The quantity a slip changes has one value in the whole series.
bool SameInEvery(Slip slip, const SlipReadings& readings) {
    const convert::ReadingValues first = readings.reading(0);
    for (std::size_t i = 1; i < readings.count; ++i) {
        if (!Same(slip, first, readings.reading(i))) {
            return false;
        }
    }
    return true;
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

// A slip tried on the series: its statistics and whether the Sun stood up.
struct Trial {
    Slip slip;
    SeriesStatistics statistics;
    bool sunUp = true;
    double changeSpread = 0;  // of the per-reading changes of Y, their mean removed
    double changeRange = 0;   // the largest of those changes less the smallest
};

using Change = std::function<std::optional<convert::ReadingValues>(const convert::ReadingValues&)>;

// The series reduced again with a change made to every reading; none where
// it does not apply to one.
std::optional<Trial> TryChange(Slip slip, const Change& change, const SlipReadings& readings,
                               std::span<const double> presentYs) {
    Trial trial{slip, {}};
    std::vector<double> ys, julianDates, changes;
    ys.reserve(readings.count);
    julianDates.reserve(readings.count);
    changes.reserve(readings.count);
    for (std::size_t i = 0; i < readings.count; ++i) {
        const std::optional<convert::ReadingValues> changed = change(readings.reading(i));
        if (!changed) {
            return std::nullopt;
        }
        double altitude = 0;
        const convert::ReadingSolution s = convert::SolveReading(*changed, altitude);
        const double y = readings.reference ? s.yAngle - readings.reference(i) : s.yAngle;
        ys.push_back(y);
        julianDates.push_back(s.julianDate);
        trial.sunUp = trial.sunUp && altitude > kHorizonDegrees;
        changes.push_back(AngleDifference(y, presentYs[i]));
    }
    trial.statistics = SummarizeAll(ys, julianDates);
    ys = {};
    julianDates = {};
    // The changes unwrapped about the first, their spread about their mean.
    double mean = 0.0;
    for (double& c : changes) {
        c = changes.front() + AngleDifference(c, changes.front());
        mean += c;
    }
    mean /= static_cast<double>(changes.size());
    double squares = 0.0;
    for (const double c : changes) {
        squares += (c - mean) * (c - mean);
    }
    trial.changeSpread = std::sqrt(squares / static_cast<double>(changes.size()));
    const auto [least, most] = std::minmax_element(changes.begin(), changes.end());
    trial.changeRange = *most - *least;
    return trial;
}

// The series reduced again with the slip's change; none where the slip
// does not apply alike to every reading.
std::optional<Trial> TrySlip(Slip slip, const SlipReadings& readings, std::span<const double> presentYs) {
    if (!SameInEvery(slip, readings)) {
        return std::nullopt;
    }
    return TryChange(slip, [slip](const convert::ReadingValues& v) { return ApplySlip(slip, v); }, readings,
                     presentYs);
}

// The step the dial was read to, degrees: 1 when every shadow angle is a
// whole degree, 0.5 when every one is a half, else 0.1 (a reading's own
// last decimal). Readings rounded so make a steady series step and drift
// by as much as the step, which no slip is to be named for.
double DialStep(const SlipReadings& readings) {
    bool whole = true, half = true;
    for (std::size_t i = 0; i < readings.count && (whole || half); ++i) {
        const double a = readings.reading(i).shadowAngle;
        whole = whole && std::fabs(a - std::round(a)) < 1e-9;
        half = half && std::fabs(2.0 * a - std::round(2.0 * a)) < 1e-9;
    }
    return whole ? 1.0 : half ? 0.5 : 0.1;
}

// How many times smaller a slip must make the sd of n readings to mend
// them: the square root of the 0.1% point of Fisher's F with n - 1 and n - 1
// degrees of freedom (the present variance against the mended one), and
// at least 2. A few readings fit one of nine slips by chance: four
// readings must come 12 times closer together, twenty-one twice.
double LeastMend(std::size_t n) {
    constexpr double kRoots[] = {11.9, 7.31, 5.45, 4.49, 3.91, 3.52, 3.24, 3.03, 2.87, 2.74,
                                 2.63, 2.54, 2.46, 2.40, 2.34, 2.29, 2.24, 2.20};  // n - 1 = 3 to 20
    if (n < 4) {
        return kRoots[0];
    }
    return n - 1 <= 20 ? std::max(2.0, kRoots[n - 4]) : 2.0;
}

// Errors outside the list of slips that spoil a series alike: a latitude
// typed a digit off, day and month swapped, a date a week or a month off,
// a clock or a longitude a quarter or half an hour off (the zone's
// meridian typed for the site's). None of them is named, but one that
// mends the series about as well as a slip leaves the slip unnamed.
std::vector<Change> OtherErrors(const convert::ReadingValues& first) {
    std::vector<Change> changes;
    for (const double degrees : {-10.0, -5.0, -2.0, -1.0, 1.0, 2.0, 5.0, 10.0}) {
        if (std::fabs(first.latitude + degrees) <= 90.0) {
            changes.emplace_back([degrees](const convert::ReadingValues& v) {
                convert::ReadingValues c = v;
                c.latitude += degrees;
                return std::optional(c);
            });
        }
    }
    for (const double degrees : {-7.5, -3.75, 3.75, 7.5}) {  // 30 and 15 minutes of the Sun's turn
        changes.emplace_back([degrees](const convert::ReadingValues& v) {
            convert::ReadingValues c = v;
            c.longitude = NormalizeDegrees(c.longitude + degrees);
            return std::optional(c);
        });
    }
    if (first.day <= 12 && first.day != first.month) {
        changes.emplace_back([](const convert::ReadingValues& v) -> std::optional<convert::ReadingValues> {
            convert::ReadingValues c = v;
            std::swap(c.day, c.month);
            return IsRealDate(c.year, c.month, c.day) ? std::optional(c) : std::nullopt;
        });
    }
    for (const int days : {-30, -7, 7, 30}) {
        changes.emplace_back([days](const convert::ReadingValues& v) {
            convert::ReadingValues c = v;
            ShiftDate(c, days);
            return std::optional(c);
        });
    }
    return changes;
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
           (present.noMean || (present.drift && present.drift->counts) || present.circle.sd > kConsistentSd);
}

SlipReadings SlipReadings::Of(std::span<const convert::ReadingValues> readings, std::span<const double> references) {
    SlipReadings r;
    r.count = readings.size();
    r.reading = [readings](std::size_t i) { return readings[i]; };
    if (!references.empty()) {
        r.reference = [references](std::size_t i) { return references[i]; };
    }
    return r;
}

SlipSearch SearchSlips(const SlipReadings& readings, std::span<const double> presentYs,
                       const SeriesStatistics& present, bool worthSearching) {
    SlipSearch search;
    // Readings that point every way are tried only to be brought together:
    // none of them says what a slip would do to a direction it has not got.
    if (readings.count == 0 || (present.noMean && !worthSearching)) {
        return search;
    }
    std::vector<Trial> trials;
    const double step = DialStep(readings);
    for (const Slip slip : kSlips) {
        // One reading shows no slip: each that applies to it changes its
        // one Y by one amount, a spread of 0.
        if (readings.count == 1) {
            if (ApplySlip(slip, readings.reading(0))) {
                search.cannotTell.push_back(slip);
            }
            continue;
        }
        if (std::optional<Trial> t = TrySlip(slip, readings, presentYs)) {
            // Too even to tell from the series' own scatter, or within what
            // a dial read to its step makes of a steady series.
            if (!present.noMean && ((t->changeSpread <= 3.0 * present.circle.sd && t->changeSpread < kConsistentSd) ||
                                    t->changeRange <= 2.0 * step)) {
                search.cannotTell.push_back(slip);
            }
            search.tried.push_back({slip, t->statistics});
            trials.push_back(std::move(*t));
        }
    }
    if (!worthSearching) {
        return search;
    }
    const Trial* best = nullptr;
    // A slip the remarks say cannot be told, by the name they give it ("time
    // 12 hours" and "date" stand for both ways).
    const auto untellable = [&search](Slip slip) {
        const auto in = [&search](Slip s) {
            return std::find(search.cannotTell.begin(), search.cannotTell.end(), s) != search.cannotTell.end();
        };
        const bool time = slip == Slip::TimeLater || slip == Slip::TimeEarlier;
        const bool date = slip == Slip::DateLater || slip == Slip::DateEarlier;
        return in(slip) || (time && (in(Slip::TimeLater) || in(Slip::TimeEarlier))) ||
               (date && (in(Slip::DateLater) || in(Slip::DateEarlier)));
    };
    for (const Trial& t : trials) {
        const double sd = t.statistics.circle.sd;
        // Without a mean the present sd is over 67 degrees: any slip within
        // the 0.5-degree rule brings the readings together. A slip the
        // series cannot show is never named, and one that leaves a drift
        // has not mended it.
        const bool drifts = t.statistics.drift && t.statistics.drift->counts;
        const bool mends = !t.statistics.noMean && (present.noMean || sd < present.circle.sd / LeastMend(readings.count)) &&
                           sd < kConsistentSd && t.sunUp && !drifts && !untellable(t.slip);
        if (mends && (best == nullptr || sd < best->statistics.circle.sd)) {
            best = &t;
        }
    }
    if (best == nullptr) {
        return search;
    }
    // A rival that mends the series about as well, whatever its other tests:
    // say nothing rather than guess.
    // Ys closer together than the dial's step lets them be read are no
    // closer: the sd of a rounding to the step (step / sqrt 12) is the least
    // a rival is measured against.
    const double bestSd = std::max(best->statistics.circle.sd, step / std::sqrt(12.0));
    for (const Trial& t : trials) {
        if (&t != best && !t.statistics.noMean && t.statistics.circle.sd < 2.0 * bestSd) {
            return search;
        }
    }
    // An error outside the list that mends it about as well: the slip is not sure.
    for (const Change& change : OtherErrors(readings.reading(0))) {
        const std::optional<Trial> t = TryChange(best->slip, change, readings, presentYs);
        if (t && t->sunUp && !t->statistics.noMean && t->statistics.circle.sd < 2.0 * bestSd) {
            return search;
        }
    }
    search.finding = SlipFinding{best->slip, best->statistics};
    return search;
}

std::string CannotTellText(std::span<const Slip> slips, OffsetSource offset) {
    const auto has = [&](Slip s) { return std::find(slips.begin(), slips.end(), s) != slips.end(); };
    const std::string column = offset == OffsetSource::HoursToGmt  ? "hours_to_gmt"
                               : offset == OffsetSource::UtcOffset ? "utc_offset"
                               : offset == OffsetSource::GmtOffset ? "GMT_offset"
                               : offset == OffsetSource::TimeZone  ? "time zone's offset"
                                                                   : "timestamp offset";
    std::vector<std::string> names;
    const bool plus = has(Slip::HoursToGmtPlusOne), minus = has(Slip::HoursToGmtMinusOne);
    if (plus || minus) {
        names.push_back(column + (plus && minus ? " +-1" : plus == (offset == OffsetSource::HoursToGmt) ? " +1" : " -1"));
    }
    if (has(Slip::HoursToGmtSignFlipped)) {
        names.push_back(column + " sign");
    }
    if (has(Slip::TimeLater) || has(Slip::TimeEarlier)) {
        names.emplace_back("time 12 hours");
    }
    if (has(Slip::LongitudeWestAsEast)) {
        names.emplace_back("longitude west as east");
    }
    if (has(Slip::LatitudeSignFlipped)) {
        names.emplace_back("latitude sign");
    }
    if (has(Slip::DateLater) || has(Slip::DateEarlier)) {
        names.emplace_back(has(Slip::DateLater) && has(Slip::DateEarlier) ? "date +-1 day" : "date");
    }
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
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
        case OffsetSource::TimeZone:
            // The zone gives the offset: the change is to the zone or to the clock.
            return instead("offset", OffsetText(-changed->hoursToGmt), OffsetText(-values.hoursToGmt)) +
                   " (the time zone's)";
        case OffsetSource::GmtOffset: {
            const int decimals = DecimalsOf(values.hoursToGmt);
            return instead("GMT_offset", Decimal(0.0 - changed->hoursToGmt, decimals, decimalSeparator),
                           Decimal(0.0 - values.hoursToGmt, decimals, decimalSeparator));
        }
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
