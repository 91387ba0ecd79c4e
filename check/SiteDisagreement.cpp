#include "check/SiteDisagreement.h"

#include "check/CircularStats.h"
#include "geomag/MainField.h"
#include "series/MagneticModel.h"
#include "series/NumberText.h"
#include "series/SafeText.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace series {
namespace {

// A cause brings the site to the model when its lines' declinations then
// agree among themselves (an sd of at most kCoherentSdDegrees, as a site's
// own declination must) and their mean comes within kAgreesDegrees of the
// model's (or 3 sem, when more).
constexpr double kAgreesDegrees = 2.0;
constexpr double kCoherentSdDegrees = 3.0;
// Fewer lines than this cannot show a cause.
constexpr std::size_t kLeastLines = 3;
// A magnetic compass deflected by a constant angle (an anomaly at the site,
// or a compass read with its own offset) moves every line's declination
// alike, which any mean disagreement fits; over a short series a clock an
// hour off moves every sun azimuth by nearly the same angle. A change of
// the sun's side fits clearly better only where it takes away a spread of
// the lines through the day that a constant angle leaves: their sd as read
// at least kClearlyTighter times and kClearlyDegrees more than under it.
constexpr double kClearlyTighter = 2.0;
constexpr double kClearlyDegrees = 1.0;
constexpr const char* kDeflected =
    "a magnetic compass deflected by a constant angle (an anomaly at the site, or a compass read with its own offset)";

struct Cause {
    std::string name;
    std::function<std::optional<convert::ReadingValues>(const convert::ReadingValues&)> change;
    bool compassReversed = false;  // the magnetic bearing b read as 360 - b, the Sun's reading as it is
};

// Read the other way round, a magnetic compass puts 360 - b for b, and a
// line's declination y - (360 - b) = 2y - d - 360: over a few minutes, when
// the Sun's azimuth barely moves, that spreads the lines just as a dial
// read the other way round does, and mirroring the dial then brings them
// together too (at twice the azimuth less the declination). So the dial is
// named only where the compass read the other way round does not also fit.
constexpr const char* kCompassReadOtherWayRound = "the magnetic compass read the other way round";

// The site's used lines reduced again under the change: the anomaly it
// leaves, and the sd of the lines' declinations under it. With
// outliersRejected, lines the series check's rule rejects under the change
// are left out, as it would leave them out had the readings been right.
std::optional<double> AnomalyUnder(const SeriesReport& r, const Cause& cause, double& sd,
                                   bool outliersRejected = false) {
    std::vector<SeriesPoint> lines;
    std::vector<double> latitudes, longitudes;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        if (r.points[i].rejected) {
            continue;
        }
        const std::optional<convert::ReadingValues> v = cause.change(r.ValuesOf(i));
        if (!v) {
            return std::nullopt;
        }
        double altitude = 0;
        const convert::ReadingSolution s = convert::SolveReading(*v, altitude);
        if (!(altitude > -1.0)) {
            return std::nullopt;  // a change that puts the Sun down is no explanation
        }
        const double compass = cause.compassReversed ? NormalizeDegrees(360.0 - r.CompassOf(i)) : r.CompassOf(i);
        lines.push_back({s.yAngle - compass, s.julianDate, false, 0.0});
        latitudes.push_back(v->latitude);
        longitudes.push_back(v->longitude);
    }
    // The series check's rule for declinations: a compass read to half a
    // degree or a degree is no outlier a reading step from the site.
    if (outliersRejected &&
        RejectOutliers(lines, RejectionRule{true, RejectionRule{}.k, kDeclinationToleranceDegrees}).capped) {
        return std::nullopt;  // the lines disagree among themselves under it too
    }
    std::vector<double> declinations, keptLongitudes;
    double latitude = 0, julianDate = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].rejected) {
            declinations.push_back(lines[i].y);
            keptLongitudes.push_back(longitudes[i]);
            latitude += latitudes[i];
            julianDate += lines[i].julianDate;
        }
    }
    if (declinations.empty() || (outliersRejected && declinations.size() < kLeastLines)) {
        return std::nullopt;
    }
    const CircularSummary site = SummarizeAngles(declinations);
    const double n = static_cast<double>(declinations.size());
    ModelDeclinations model;
    const std::optional<double> expected = model.At(latitude / n, SummarizeAngles(keptLongitudes).mean, julianDate / n);
    if (!expected) {
        return std::nullopt;
    }
    sd = site.sd;
    const double sem = site.sd / std::sqrt(n);
    const double anomaly = SignedDegrees(site.mean - *expected);
    return std::fabs(anomaly) <= std::max(kAgreesDegrees, 3.0 * sem) ? std::optional(anomaly) : std::nullopt;
}

// The model's field at the mean place and moment of the site's used lines.
std::optional<HorizontalField> SiteField(const SeriesReport& r) {
    std::vector<double> longitudes;
    double latitude = 0, julianDate = 0;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        if (!r.points[i].rejected) {
            const convert::ReadingValues v = r.ValuesOf(i);
            latitude += v.latitude;
            longitudes.push_back(v.longitude);
            julianDate += r.points[i].julianDate;
        }
    }
    if (longitudes.empty()) {
        return std::nullopt;
    }
    const double n = static_cast<double>(longitudes.size());
    return ModelHorizontalField(latitude / n, SummarizeAngles(longitudes).mean, julianDate / n);
}

// The declinations of the site's used lines as they were reduced.
std::vector<double> DeclinationsAsRead(const SeriesReport& r) {
    std::vector<double> declinations;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        if (!r.points[i].rejected) {
            double altitude = 0;
            declinations.push_back(convert::SolveReading(r.ValuesOf(i), altitude).yAngle - r.CompassOf(i));
        }
    }
    return declinations;
}

// The dial read the other way round: the window's reading r + offset as
// 360 - r before the offset, that is 2 offset - (r + offset).
Cause DialReadOtherWayRound(DialOffset dial) {
    return {kDialReadOtherWayRound, [dial](const convert::ReadingValues& v) {
                convert::ReadingValues mirrored = v;
                mirrored.shadowAngle = NormalizeDegrees(2.0 * dial.degrees - v.shadowAngle);
                return std::optional(mirrored);
            }};
}

Cause CompassReadOtherWayRound() {
    return {kCompassReadOtherWayRound, [](const convert::ReadingValues& v) { return std::optional(v); }, true};
}

// A site whose lines spread round the circle as read. Every line's
// declination moves under a dial read the other way round by twice its own
// shadow angle, so samples set every way come together under it only when
// it is the cause; a compass disturbed by any angle, or a clock or a place
// wrong alike for all, cannot bring scattered lines together. Named where
// at least kLeastLines lines then agree among themselves and with the
// model, outliers rejected by the series check's rule (a compass disturbed
// at one sample stays disturbed under any reading of the dial); else
// nothing is said beyond the series check's own remark.
std::optional<SiteDisagreement> DiagnoseSpreadSite(const SeriesReport& report, DialOffset dial) {
    if (report.statistics.used < kLeastLines) {
        return std::nullopt;
    }
    if (const auto field = SiteField(report); field && field->intensityNt < kWeakHorizontalFieldNt) {
        return std::nullopt;  // the compass itself cannot be trusted here
    }
    double sd = 0;
    if (!AnomalyUnder(report, DialReadOtherWayRound(dial), sd, true) || sd > kCoherentSdDegrees) {
        return std::nullopt;
    }
    double compassSd = 0;
    if (AnomalyUnder(report, CompassReadOtherWayRound(), compassSd, true) && compassSd <= kCoherentSdDegrees) {
        return std::nullopt;  // the dial cannot be told from the compass here
    }
    SiteDisagreement d;
    d.spread = true;
    d.cause = kDialReadOtherWayRound;
    return d;
}

}  // namespace

std::optional<HorizontalField> ModelHorizontalField(double latitude, double longitude, double julianDate) {
    const std::optional<geomag::FieldComponents> field =
        geomag::MainField({latitude, longitude, 0.0}, DecimalYearOf(julianDate));
    if (!field) {
        return std::nullopt;
    }
    const double horizontal = std::hypot(field->north, field->east);
    return HorizontalField{horizontal, std::atan2(field->down, horizontal) * 180.0 / std::numbers::pi};
}

std::optional<SiteDisagreement> DiagnoseSite(const SeriesReport& report, OffsetSource offset, DialOffset dial) {
    if (report.declinations && report.statistics.noMean && !report.points.empty()) {
        return DiagnoseSpreadSite(report, dial);
    }
    if (!report.declinations || !report.anomaly || report.statistics.noMean || report.points.empty() ||
        std::fabs(*report.anomaly) <= kSiteDisagreementDegrees) {
        return std::nullopt;
    }
    SiteDisagreement d;
    d.degrees = std::fabs(*report.anomaly);
    if (const auto field = SiteField(report); field && field->intensityNt < kWeakHorizontalFieldNt) {
        d.weakField = field;
        return d;  // the compass itself cannot be trusted here
    }
    if (report.statistics.used < kLeastLines) {
        return d;  // too few lines to show a cause
    }
    const convert::ReadingValues first = report.ValuesOf(0);
    std::vector<Cause> causes;
    for (const Slip slip : {Slip::HoursToGmtPlusOne, Slip::HoursToGmtMinusOne, Slip::HoursToGmtSignFlipped,
                            Slip::LongitudeWestAsEast}) {
        if (ApplySlip(slip, first)) {
            causes.push_back({DescribeSlip(slip, first, offset, "."),
                              [slip](const convert::ReadingValues& v) { return ApplySlip(slip, v); }});
        }
    }
    causes.push_back(DialReadOtherWayRound(dial));
    causes.push_back(CompassReadOtherWayRound());
    struct Agreeing {
        double left = 0;  // |anomaly| left
        double sd = 0;
        std::string name;
    };
    std::vector<Agreeing> agreeing;
    for (const Cause& cause : causes) {
        double sd = 0;
        if (const auto left = AnomalyUnder(report, cause, sd); left && sd <= kCoherentSdDegrees) {
            agreeing.push_back({std::fabs(*left), sd, cause.name});
        }
    }
    std::sort(agreeing.begin(), agreeing.end(), [](const Agreeing& a, const Agreeing& b) {
        return a.left != b.left ? a.left < b.left : a.name < b.name;
    });
    // The lines as read: a constant angle fits them when they agree among
    // themselves already.
    const double asReadSd = SummarizeAngles(DeclinationsAsRead(report)).sd;
    const bool deflectionFits = asReadSd <= kCoherentSdDegrees;
    const auto clearlyBetter = [&](const Agreeing& a) {
        return !deflectionFits || asReadSd >= std::max(kClearlyTighter * a.sd, a.sd + kClearlyDegrees);
    };
    // The best is named when every other leaves at least three times its
    // anomaly and a degree more, and it fits clearly better than a deflected
    // compass; else none is.
    if ((agreeing.size() == 1 ||
         (agreeing.size() > 1 && agreeing[1].left >= std::max(3.0 * agreeing[0].left, agreeing[0].left + 1.0))) &&
        clearlyBetter(agreeing.front())) {
        d.cause = agreeing.front().name;
    } else {
        if (deflectionFits && !agreeing.empty()) {
            d.rivals.push_back(kDeflected);
        }
        for (const Agreeing& a : agreeing) {
            d.rivals.push_back(a.name);
        }
    }
    return d;
}

std::string SiteDisagreementText(const SeriesReport& report, const SiteDisagreement& d) {
    if (d.spread) {
        return "site " + QuotedShown(report.name) + ": the lines' declinations spread round the circle; likely " +
               d.cause;
    }
    std::string text = "site " + QuotedShown(report.name) + ": the sun and magnetic compasses disagree with the model by ";
    AppendFixed(text, d.degrees, 1, ".");
    text += " degrees; ";
    if (d.weakField) {
        text += "the horizontal field is weak here (";
        AppendFixed(text, d.weakField->intensityNt, 0, ".");
        text += " nT by the model, inclination ";
        AppendFixed(text, d.weakField->inclination, 1, ".");
        text += " degrees), where a local field of ";
        AppendFixed(text, kLocalDisturbanceNt, 0, ".");
        text += " nT turns a compass by ";
        AppendFixed(text, std::atan2(kLocalDisturbanceNt, d.weakField->intensityNt) * 180.0 / std::numbers::pi, 1, ".");
        return text + " degrees: no cause can be told from the compass";
    }
    if (!d.cause.empty()) {
        return text + "likely " + d.cause;
    }
    if (d.rivals.size() > 1) {
        text += "the cause cannot be told: ";
        for (std::size_t i = 0; i < d.rivals.size(); ++i) {
            text += (i == 0 ? "" : i + 1 == d.rivals.size() ? " or " : ", ") + d.rivals[i];
        }
        return text + " would each bring it to the model";
    }
    return text + "the cause cannot be told from its readings (a local magnetic disturbance, a misread compass, or "
                  "a slip its readings cannot show)";
}

std::string ShadowDialOptionText(bool clockwiseDial) {
    return std::string(": give --shadow-dial ") + (clockwiseDial ? "counterclockwise" : "clockwise");
}

}  // namespace series
