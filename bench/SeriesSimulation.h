#pragma once
// Series of sun-compass readings with a known true Y, made from the solar
// routines, checked as umbrant-series checks them: places from 70 S to 70 N,
// all seasons, the clock on the zone's time (the meridian's hours, or one
// hour ahead as in summer), 4 to 40 readings over half an hour to six hours
// with the Sun 5 to 80 degrees up, reading noise 0.1 to 0.5 degree,
// readings rounded to 0.1 or 0.5. A series may be
// typed with a slip, or carry one gross reading; slipped series whose
// readings spread round the circle are also sought apart. The tests assert
// the rates; umbrant_check_rates prints them.

#include "check/CircularStats.h"
#include "check/SeriesCheck.h"
#include "check/Slips.h"
#include "convert/Reading.h"

#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace simulation {

struct Series {
    std::vector<convert::ReadingValues> typed;  // as the file has them
    double trueY = 0;
    double noise = 0;                 // sd of the readings, degrees
    std::optional<series::Slip> slip;  // the slip the check should name
    int gross = -1;                   // the reading made 4 to 20 degrees off, or -1
    double latitude = 0;
};

// The slip that undoes a slip: typing a series with the inverse of s makes
// s the mend.
inline series::Slip Inverse(series::Slip s) {
    using series::Slip;
    switch (s) {
    case Slip::HoursToGmtPlusOne: return Slip::HoursToGmtMinusOne;
    case Slip::HoursToGmtMinusOne: return Slip::HoursToGmtPlusOne;
    case Slip::TimeLater: return Slip::TimeEarlier;
    case Slip::TimeEarlier: return Slip::TimeLater;
    case Slip::DateLater: return Slip::DateEarlier;
    case Slip::DateEarlier: return Slip::DateLater;
    default: return s;  // its own inverse
    }
}

class Generator {
public:
    explicit Generator(unsigned long seed) : random_(seed) {}

    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
    int Integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random_); }

    // An honest series (slip none), a slipped one, or one with a gross reading.
    Series Make(std::optional<series::Slip> slip, bool gross, int readings = 0) {
        for (;;) {
            if (auto s = TryMake(slip, gross, readings)) {
                return *s;
            }
        }
    }

private:
    std::optional<Series> TryMake(std::optional<series::Slip> slip, bool gross, int readings) {
        Series s;
        const int n = readings > 0 ? readings : Integer(4, 40);
        const double spanHours = Uniform(0.5, 6.0);
        s.latitude = Uniform(-70.0, 70.0);
        const double longitude = Uniform(-180.0, 180.0);
        convert::ReadingValues place;
        place.longitude = longitude < 0 ? longitude + 360.0 : longitude;
        place.latitude = s.latitude;
        place.year = Integer(1990, 2030);
        place.month = Integer(1, 12);
        place.day = Integer(1, 28);
        // The zone's hours: those of the meridian, or one fewer for summer
        // time or a zone east of its meridian (California in June: 7, not 8).
        place.hoursToGmt = std::round(-longitude / 15.0) - Integer(0, 1);
        const double start = Uniform(6.0, 18.0 - spanHours);
        s.trueY = Uniform(0.0, 360.0);
        s.noise = Uniform(0.1, 0.5);
        const double step = Integer(0, 1) == 0 ? 0.1 : 0.5;
        std::normal_distribution<double> noise(0.0, s.noise);
        if (gross) {
            s.gross = Integer(0, n - 1);
        }
        for (int i = 0; i < n; ++i) {
            convert::ReadingValues v = place;
            const int second = static_cast<int>(std::lround((start + spanHours * i / std::max(n - 1, 1)) * 3600.0));
            v.clock = {second / 3600, second / 60 % 60, second % 60};
            double altitude = 0;
            const double azimuth = convert::SolveReading(v, altitude).azimuth;
            if (altitude < 5.0 || altitude > 80.0) {
                return std::nullopt;  // a sun compass is read with the Sun up, and not overhead
            }
            double shadow = series::NormalizeDegrees(s.trueY - azimuth + 90.0) + noise(random_);
            if (i == s.gross) {
                shadow += (Integer(0, 1) == 0 ? -1.0 : 1.0) * Uniform(4.0, 20.0);
            }
            v.shadowAngle = series::NormalizeDegrees(std::round(shadow / step) * step);
            s.typed.push_back(v);
        }
        if (slip) {
            // Typed with the inverse slip; it must apply to every reading.
            for (convert::ReadingValues& v : s.typed) {
                const auto typed = series::ApplySlip(Inverse(*slip), v);
                if (!typed) {
                    return std::nullopt;
                }
                const double shadow = v.shadowAngle;
                v = *typed;
                v.shadowAngle = shadow;
            }
            s.slip = slip;
        }
        return s;
    }

    std::mt19937_64 random_;
};

// The series checked as umbrant-series checks it.
inline series::SeriesReport Check(const Series& s, const series::RejectionRule& rule = {}) {
    series::SeriesCollector collector;
    collector.Begin("simulated", "1");
    for (std::size_t i = 0; i < s.typed.size(); ++i) {
        series::RowResult result;
        result.status = series::RowResult::Status::Reduced;
        result.values = s.typed[i];
        result.solution = convert::SolveReading(s.typed[i], result.altitude);
        collector.Add(static_cast<std::int64_t>(i + 2), result, {}, {});
    }
    return collector.Finish(rule, series::OffsetSource::HoursToGmt, convert::FormatSettings{},
                            [](std::string_view, const std::string&, std::string_view) {});
}

// Whether the report says anything a user would look at: a suggestion, a
// remark, a drift, or a spread above half a degree.
inline bool SaysSomething(const series::SeriesReport& r) {
    return r.slip || !r.remarks.empty() || (r.statistics.drift && r.statistics.drift->counts) ||
           r.statistics.noMean || r.statistics.circle.sd > 0.5;
}

// Length bands of series (4-6, 7-12, 13-24, 25-40 readings) and latitude
// bands (0-23.5, 23.5-50, 50-70 degrees either side).
inline int LengthBand(std::size_t n) { return n <= 6 ? 0 : n <= 12 ? 1 : n <= 24 ? 2 : 3; }
inline int LatitudeBand(double latitude) {
    return std::fabs(latitude) < 23.5 ? 0 : std::fabs(latitude) < 50 ? 1 : 2;
}

struct Rates {
    long honest = 0, falseClaims = 0;
    long series[4] = {}, readings[4] = {}, rejected[4] = {}, drifts[4] = {};  // honest, by length
    long gross = 0, grossCaught = 0;
    // Slipped series by slip (in kSlips order) and latitude band.
    long slipped[9][3] = {}, right[9][3] = {}, wrong[9][3] = {}, unsaid[9][3] = {};
    // Apart, by slip: slipped series whose typed readings spread round the
    // circle (no mean), drawn until count / 30 of each are found (or
    // count / 1.5 drawn), and how many of them were told the slip.
    long spreadDrawn[9] = {}, spread[9] = {}, spreadRight[9] = {}, spreadWrong[9] = {};
};

// count honest series, count with a gross reading, and count / 3 of each
// slip, from the seed.
inline Rates Measure(long count, unsigned long seed) {
    Generator generator(seed);
    Rates rates;
    for (long i = 0; i < count; ++i) {
        const Series s = generator.Make(std::nullopt, false);
        const series::SeriesReport r = Check(s);
        const int band = LengthBand(s.typed.size());
        ++rates.honest;
        rates.falseClaims += r.slip ? 1 : 0;
        ++rates.series[band];
        rates.readings[band] += static_cast<long>(s.typed.size());
        rates.rejected[band] += static_cast<long>(s.typed.size() - r.statistics.used);
        rates.drifts[band] += r.statistics.drift && r.statistics.drift->counts ? 1 : 0;
    }
    for (long i = 0; i < count; ++i) {
        const Series s = generator.Make(std::nullopt, true);
        const series::SeriesReport r = Check(s);
        ++rates.gross;
        rates.grossCaught += r.points[static_cast<std::size_t>(s.gross)].rejected ? 1 : 0;
    }
    for (int k = 0; k < 9; ++k) {
        const series::Slip slip = series::kSlips[k];
        for (long i = 0; i < count / 3; ++i) {
            const Series s = generator.Make(slip, false);
            const series::SeriesReport r = Check(s);
            const int band = LatitudeBand(s.latitude);
            ++rates.slipped[k][band];
            rates.right[k][band] += r.slip && r.slip->slip == slip ? 1 : 0;
            rates.wrong[k][band] += r.slip && r.slip->slip != slip ? 1 : 0;
            const double off = r.statistics.used > 0 && !r.statistics.noMean
                                   ? std::fabs(series::AngleDifference(r.statistics.circle.mean, s.trueY))
                                   : 0.0;
            rates.unsaid[k][band] += off > 2.0 && !SaysSomething(r) ? 1 : 0;
        }
    }
    // The worst spoiled series are rare among the slipped: sought apart, on
    // a generator of their own so the rates above stay as they were.
    Generator spreadGenerator(seed + 1000);
    for (int k = 0; k < 9; ++k) {
        const series::Slip slip = series::kSlips[k];
        while (rates.spread[k] < count / 30 && rates.spreadDrawn[k] < count * 2 / 3) {
            ++rates.spreadDrawn[k];
            const Series s = spreadGenerator.Make(slip, false);
            // Spread as typed: the series before any slip is tried.
            std::vector<double> ys;
            for (const convert::ReadingValues& v : s.typed) {
                ys.push_back(convert::SolveReading(v).yAngle);
            }
            if (series::SummarizeAngles(ys).resultantLength >= series::kLeastResultantLength) {
                continue;
            }
            const series::SeriesReport r = Check(s);
            ++rates.spread[k];
            rates.spreadRight[k] += r.slip && r.slip->slip == slip ? 1 : 0;
            rates.spreadWrong[k] += r.slip && r.slip->slip != slip ? 1 : 0;
        }
    }
    return rates;
}

}  // namespace simulation
