#pragma once
// What a run says of a site whose compasses disagree with the model: the
// cause is named only where the site's own readings show it. A clock, a
// longitude or a dial that is wrong alike for every line shifts every
// declination by an amount that varies from line to line with the Sun;
// a compass disturbed at the outcrop shifts them all alike, by any angle,
// and an hour's turn of the Sun can match it in size. So a slip is named
// for the site only when the series check itself names the same slip (its
// lines' declinations then drift or scatter, and the slip mends them);
// otherwise the disagreement is said with its cause untold. A dial read
// the other way round moves each line by twice its own shadow angle, which
// no disturbed compass imitates: it is named wherever DiagnoseSite names it.

#include "check/SiteDisagreement.h"

#include <optional>

namespace series {

// DiagnoseSite, with its cause kept only when the series' suggestion is
// that very change, or the dial.
std::optional<SiteDisagreement> DiagnoseSiteAsItsReadingsShow(const SeriesReport& report, OffsetSource offset,
                                                              DialOffset dial);

}  // namespace series
