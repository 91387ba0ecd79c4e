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

struct Cause {
    std::string name;
    std::function<std::optional<convert::ReadingValues>(const convert::ReadingValues&)> change;
};

// The site's used lines reduced again under the change: the anomaly it
// leaves, and whether the lines still agree among themselves.
std::optional<double> AnomalyUnder(const SeriesReport& r, const Cause& cause, bool& coherent) {
    std::vector<double> declinations, latitudes, longitudes;
    double julianDate = 0;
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
        declinations.push_back(s.yAngle - r.CompassOf(i));
        latitudes.push_back(v->latitude);
        longitudes.push_back(v->longitude);
        julianDate += s.julianDate;
    }
    if (declinations.empty()) {
        return std::nullopt;
    }
    const CircularSummary site = SummarizeAngles(declinations);
    double latitude = 0;
    for (const double l : latitudes) {
        latitude += l;
    }
    const double n = static_cast<double>(declinations.size());
    ModelDeclinations model;
    const std::optional<double> expected =
        model.At(latitude / n, SummarizeAngles(longitudes).mean, julianDate / n);
    if (!expected) {
        return std::nullopt;
    }
    coherent = site.sd <= kCoherentSdDegrees;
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
    // The dial read the other way round: reading r as 360 - r.
    causes.push_back({"the shadow dial read the other way round", [dial](const convert::ReadingValues& v) {
                          convert::ReadingValues mirrored = v;
                          mirrored.shadowAngle = NormalizeDegrees(2.0 * dial.degrees - v.shadowAngle);
                          return std::optional(mirrored);
                      }});
    std::vector<std::pair<double, std::string>> agreeing;  // |anomaly| left, cause
    for (const Cause& cause : causes) {
        bool coherent = false;
        if (const auto left = AnomalyUnder(report, cause, coherent); left && coherent) {
            agreeing.emplace_back(std::fabs(*left), cause.name);
        }
    }
    std::sort(agreeing.begin(), agreeing.end());
    // The best is named when every other leaves at least three times its
    // anomaly and a degree more; else none is.
    if (agreeing.size() == 1 ||
        (agreeing.size() > 1 && agreeing[1].first >= std::max(3.0 * agreeing[0].first, agreeing[0].first + 1.0))) {
        d.cause = agreeing.front().second;
    } else {
        for (const auto& [left, name] : agreeing) {
            d.rivals.push_back(name);
        }
    }
    return d;
}

std::string SiteDisagreementText(const SeriesReport& report, const SiteDisagreement& d) {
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

}  // namespace series
