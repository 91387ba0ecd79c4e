#pragma once
// Series of sun-compass readings with a known true Y, made from the solar
// routines, checked as umbrant-series checks them: places from 70 S to 70 N,
// all seasons, the clock on the zone's time (the meridian's hours, or one
// hour ahead as in summer), 4 to 40 readings over half an hour to six hours
// with the Sun 5 to 80 degrees up, reading noise 0.1 to 0.5 degree,
// readings rounded to 0.1 or 0.5. A series may be
// typed with a slip, or carry one gross reading; slipped series whose
// readings spread round the circle are also sought apart. Dial series are
// read as people read a dial: to 0.5 or 1 degree, short, at steady steps
// of a few minutes. Spoiled series carry an error outside the list of
// slips: day and month swapped, a latitude typed a digit off, the zone's
// meridian typed for the site's longitude, and (on sites of compass lines)
// a compass deflected by a constant angle. The tests assert the rates;
// umbrant_check_rates prints them.

#include "check/CircularStats.h"
#include "check/SeriesCheck.h"
#include "check/SiteCause.h"
#include "check/Slips.h"
#include "series/MagneticModel.h"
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

// How a series is read: its length, its span, the steps its readings are
// rounded to. The default is the first simulation's.
struct Shape {
    int fewest = 4, most = 40;                  // readings
    double shortest = 0.5, longest = 6.0;       // hours from the first to the last
    double steps[2] = {0.1, 0.5};               // rounded to one of these, degrees
    // A dial: short series of 4 to 12 readings, 5 to 15 minutes apart,
    // read to half a degree or a degree.
    static Shape Dial() { return {4, 12, 0.25, 2.75, {0.5, 1.0}}; }
};

// Errors outside the list of slips.
enum class OtherError {
    DayMonthSwapped,     // 10/11/2001 meant as 11 October, read as 10 November
    LatitudeTypo,        // a digit off: 1, 5 or 10 degrees
    ZoneMeridian,        // the zone's meridian typed for the site's longitude
    CompassDeflected,    // a site's compass lines all off by one angle
};
inline constexpr OtherError kOtherErrors[] = {OtherError::DayMonthSwapped, OtherError::LatitudeTypo,
                                               OtherError::ZoneMeridian, OtherError::CompassDeflected};

class Generator {
public:
    explicit Generator(unsigned long seed) : random_(seed) {}

    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
    int Integer(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random_); }

    // An honest series (slip none), a slipped one, or one with a gross reading.
    Series Make(std::optional<series::Slip> slip, bool gross, int readings = 0, const Shape& shape = {}) {
        for (;;) {
            if (auto s = TryMake(slip, gross, readings, shape)) {
                return *s;
            }
        }
    }

    // An honest dial series spoiled by an error outside the list (not the
    // compass: see MakeSite). The typed readings carry the error.
    Series MakeSpoiled(OtherError error) {
        for (;;) {
            Series s = Make(std::nullopt, false, 0, Shape::Dial());
            convert::ReadingValues& first = s.typed.front();
            bool spoiled = true;
            double latitude = first.latitude, longitude = first.longitude;
            int day = first.day, month = first.month;
            switch (error) {
            case OtherError::DayMonthSwapped:
                spoiled = first.day <= 12 && first.day != first.month;
                std::swap(day, month);
                break;
            case OtherError::LatitudeTypo: {
                const double off = (Integer(0, 1) == 0 ? -1.0 : 1.0) * (Integer(0, 2) == 0 ? 1.0 : Integer(0, 1) == 0 ? 5.0 : 10.0);
                latitude += off;
                spoiled = std::fabs(latitude) <= 90.0;
                break;
            }
            case OtherError::ZoneMeridian: {
                // The meridian of the zone the clock keeps (its hours, less one in summer).
                const double meridian = series::NormalizeDegrees(-15.0 * std::round(-series::SignedDegrees(longitude) / 15.0));
                spoiled = std::fabs(series::AngleDifference(meridian, longitude)) >= 1.0;
                longitude = meridian;
                break;
            }
            case OtherError::CompassDeflected: spoiled = false; break;
            }
            if (!spoiled) {
                continue;
            }
            for (convert::ReadingValues& v : s.typed) {
                v.latitude = latitude;
                v.longitude = longitude;
                v.day = day;
                v.month = month;
            }
            return s;
        }
    }

    // A site of compass lines: each line its own direction, its Y read on
    // the dial and its bearing on a compass read to 0.5 or 1 degree, the
    // model's declination at the place, and the compass deflected alike on
    // every line by deflection degrees (0: a sound compass). slip, when
    // set, is typed into every line.
    Series MakeSite(double deflection, std::optional<series::Slip> slip, std::vector<double>& bearings) {
        series::ModelDeclinations model;
        for (;;) {
            Series s = Make(slip, false, 0, Shape::Dial());
            const double compassStep = Integer(0, 1) == 0 ? 0.5 : 1.0;
            std::normal_distribution<double> noise(0.0, s.noise);
            bearings.clear();
            bool modelled = true;
            for (convert::ReadingValues& v : s.typed) {
                // The reading as it was taken (the slip undone): its true Y and the model there.
                const convert::ReadingValues taken = slip ? series::ApplySlip(*slip, v).value_or(v) : v;
                const convert::ReadingSolution truth = convert::SolveReading(taken);
                const double lineY = s.trueY + Integer(-90, 90);  // each line its own direction, whole degrees off the first
                const double shadowShift = lineY - s.trueY;
                v.shadowAngle = series::NormalizeDegrees(v.shadowAngle + shadowShift);
                const std::optional<double> declination = model.At(taken.latitude, taken.longitude, truth.julianDate);
                if (!declination) {
                    modelled = false;
                    break;
                }
                const double bearing = lineY - *declination + deflection + noise(random_);
                bearings.push_back(series::NormalizeDegrees(std::round(bearing / compassStep) * compassStep));
            }
            if (modelled) {
                return s;
            }
        }
    }

private:
    std::optional<Series> TryMake(std::optional<series::Slip> slip, bool gross, int readings, const Shape& shape) {
        Series s;
        const int n = readings > 0 ? readings : Integer(shape.fewest, shape.most);
        const double spanHours = Uniform(shape.shortest, shape.longest);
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
        const double step = shape.steps[Integer(0, 1)];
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

// A site of compass lines checked as umbrant-series checks it: the Y of
// each line against its bearing.
inline series::SeriesReport CheckSite(const Series& s, const std::vector<double>& bearings) {
    series::SeriesCollector collector;
    collector.Begin("simulated", "1", true);
    for (std::size_t i = 0; i < s.typed.size(); ++i) {
        series::RowResult result;
        result.status = series::RowResult::Status::Reduced;
        result.values = s.typed[i];
        result.solution = convert::SolveReading(s.typed[i], result.altitude);
        result.compass = bearings[i];
        result.declination = series::SignedDegrees(result.solution.yAngle - bearings[i]);
        collector.Add(static_cast<std::int64_t>(i + 2), result, {}, {});
    }
    return collector.Finish(series::RejectionRule{}, series::OffsetSource::HoursToGmt, convert::FormatSettings{},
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

// Series read as people read a dial (Shape::Dial), honest and slipped, and
// series spoiled by errors outside the list: whether a slip is named
// where none is right.
struct DialRates {
    long honest = 0, honestTold = 0;  // honest dial series, told a slip
    long slipped[9] = {}, right[9] = {}, wrong[9] = {};
    long spoiled[4] = {}, spoiledTold[4] = {};  // by OtherError: told a slip (or, for a site, a slip's cause)
    long contradicted = 0;  // a suggestion beside a remark that it cannot be told
};

// A suggestion the remarks beside it say cannot be told.
inline bool Contradicted(const series::SeriesReport& r) {
    if (!r.slip) {
        return false;
    }
    for (const std::string& remark : r.remarks) {
        if (remark.starts_with("cannot tell: ")) {
            const std::string told = series::CannotTellText(std::span(&r.slip->slip, 1), series::OffsetSource::HoursToGmt);
            if (remark.find(told) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// count honest dial series, count spoiled by each error, and count / 3 of
// each slip read on a dial, from the seed.
inline DialRates MeasureDial(long count, unsigned long seed) {
    Generator generator(seed);
    DialRates rates;
    for (long i = 0; i < count; ++i) {
        const series::SeriesReport r = Check(generator.Make(std::nullopt, false, 0, Shape::Dial()));
        ++rates.honest;
        rates.honestTold += r.slip ? 1 : 0;
        rates.contradicted += Contradicted(r) ? 1 : 0;
    }
    for (int k = 0; k < 9; ++k) {
        for (long i = 0; i < count / 3; ++i) {
            const Series s = generator.Make(series::kSlips[k], false, 0, Shape::Dial());
            const series::SeriesReport r = Check(s);
            ++rates.slipped[k];
            rates.right[k] += r.slip && r.slip->slip == series::kSlips[k] ? 1 : 0;
            rates.wrong[k] += r.slip && r.slip->slip != series::kSlips[k] ? 1 : 0;
            rates.contradicted += Contradicted(r) ? 1 : 0;
        }
    }
    for (int e = 0; e < 4; ++e) {
        for (long i = 0; i < count; ++i) {
            ++rates.spoiled[e];
            if (kOtherErrors[e] == OtherError::CompassDeflected) {
                // 6 to 25 degrees either way: as much as an hour's turn of the Sun.
                const double deflection = (generator.Integer(0, 1) == 0 ? -1.0 : 1.0) * generator.Uniform(6.0, 25.0);
                std::vector<double> bearings;
                const Series s = generator.MakeSite(deflection, std::nullopt, bearings);
                const series::SeriesReport r = CheckSite(s, bearings);
                const auto site = series::DiagnoseSiteAsItsReadingsShow(r, series::OffsetSource::HoursToGmt,
                                                                        series::DialOffset{0.0});
                rates.spoiledTold[e] += r.slip || (site && !site->cause.empty()) ? 1 : 0;
                rates.contradicted += Contradicted(r) ? 1 : 0;
                continue;
            }
            const Series sp = generator.MakeSpoiled(kOtherErrors[e]);
            const series::SeriesReport r = Check(sp);
            rates.spoiledTold[e] += r.slip ? 1 : 0;
            rates.contradicted += Contradicted(r) ? 1 : 0;
        }
    }
    return rates;
}

}  // namespace simulation
