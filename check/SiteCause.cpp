#include "check/SiteCause.h"

namespace series {

std::optional<SiteDisagreement> DiagnoseSiteAsItsReadingsShow(const SeriesReport& report, OffsetSource offset,
                                                              DialOffset dial) {
    std::optional<SiteDisagreement> d = DiagnoseSite(report, offset, dial);
    // The cause is named as DiagnoseSite names it: "." as the point. A dial
    // read the other way round is no slip the series check seeks; it is
    // named only where it brings lines that scatter as read together.
    const bool shown = d && (d->cause == kDialReadOtherWayRound ||
                             (report.slip && !report.points.empty() &&
                              d->cause == DescribeSlip(report.slip->slip, report.ValuesOf(0), offset, ".")));
    if (d && !shown) {
        d->cause.clear();
        d->rivals.clear();
    }
    return d;
}

}  // namespace series
