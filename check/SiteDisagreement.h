#pragma once
// A site whose sun and magnetic compasses together disagree with the
// magnetic model by more than a few degrees: how much, and the likely
// cause where the readings can name one (the clock's offset an hour or its
// sign off, the shadow dial or the magnetic compass read the other way
// round, the longitude's sign), each tried on the site's lines as they were
// reduced and named only where it fits clearly better than a magnetic
// compass deflected by a constant angle.

#include "check/SeriesCheck.h"
#include "check/Slips.h"

#include <optional>
#include <string>

namespace series {

// A mean declination this far from the model's is a disagreement (degrees):
// beyond the model's error and a compass's reading steps.
inline constexpr double kSiteDisagreementDegrees = 5.0;

// A compass needle lies along the horizontal field, so a local field of dH
// nT across it turns it by atan(dH / H). A lava flow or a dyke gives a
// local field of a thousand nT and more; where the model's horizontal
// intensity H is below 1000 / tan(kSiteDisagreementDegrees) = 11,430 nT
// (near a magnetic pole: McMurdo has 10,000 nT, inclination -81 degrees)
// such a field alone turns the compass by more than a disagreement, and a
// site's disagreement names no cause there.
inline constexpr double kLocalDisturbanceNt = 1000.0;
inline constexpr double kWeakHorizontalFieldNt = 11430.0;

// The model's field at a place and moment (degrees, Julian date): the
// horizontal intensity (nT) and the inclination (degrees, down positive);
// nothing where the model has none.
struct HorizontalField {
    double intensityNt = 0;
    double inclination = 0;
};
std::optional<HorizontalField> ModelHorizontalField(double latitude, double longitude, double julianDate);

// The cause a dial read the other way round is named by.
inline constexpr const char* kDialReadOtherWayRound = "the shadow dial read the other way round";

struct SiteDisagreement {
    double degrees = 0;  // |mean declination - model|
    // The lines' declinations as read spread round the circle: there is no
    // mean to set against the model, and degrees is 0. Said only with a
    // cause that brings the lines together at the model's.
    bool spread = false;
    // The model's field at the site where it is weaker than
    // kWeakHorizontalFieldNt: no cause is tried, and the text says why.
    std::optional<HorizontalField> weakField;
    // The change that brings the site to the model, as a person would type
    // it ("hours_to_gmt 7 instead of 6", "the shadow dial read the other
    // way round"): one under which the site's lines (three or more) agree
    // among themselves (sd at most 3 degrees) and their mean comes within 2
    // degrees (or 3 sem) of the model's, when every other such change
    // leaves three times its anomaly and a degree more, and when it fits
    // clearly better than a magnetic compass deflected by a constant angle
    // (which fits any site whose lines agree among themselves as read): it
    // must take away a spread of the lines through the day, their sd as
    // read at least twice and a degree more than under it; else empty.
    std::string cause;
    // The explanations that fit as well, when none is named: the deflected
    // compass first where it fits, then the changes.
    std::vector<std::string> rivals;
};

// How a dial reading becomes the window's reading: reading + dialOffset.
// A CSV file's shadow angles are the window's own (0); a notebook's are
// 270 and a lab site sheet's 180 degrees from it.
struct DialOffset {
    double degrees = 0;
};

// Nothing for a site within kSiteDisagreementDegrees of the model, a series
// without declinations, or one without a model. Where the horizontal field
// is weak, the disagreement without a cause. A site whose lines spread
// round the circle has a disagreement only where a dial read the other way
// round brings them together at the model's.
std::optional<SiteDisagreement> DiagnoseSite(const SeriesReport& report, OffsetSource offset, DialOffset dial);

// "site \"sr01\": the sun and magnetic compasses disagree with the model by
// 11.6 degrees; likely hours_to_gmt 7 instead of 6" or "...; the cause
// cannot be told from its readings (a local magnetic disturbance, a
// misread compass or a slip its readings cannot show)", or "...; the
// horizontal field is weak here (10000 nT by the model, inclination -80.9
// degrees): ... no cause can be told from the compass".
std::string SiteDisagreementText(const SeriesReport& report, const SiteDisagreement& disagreement);

// What the command's user types where a dial read the other way round is
// the cause: ": give --shadow-dial clockwise" when the run read the dial
// counterclockwise, and the other way round.
std::string ShadowDialOptionText(bool clockwiseDial);

}  // namespace series
