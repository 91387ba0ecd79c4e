#include "check/SiteCause.h"

namespace series {

std::optional<SiteDisagreement> DiagnoseSiteAsItsReadingsShow(const SeriesReport& report, OffsetSource offset,
                                                              DialOffset dial) {
    std::optional<SiteDisagreement> d = DiagnoseSite(report, offset, dial);
    // The cause is named as DiagnoseSite names it: "." as the point.
    const bool shown = report.slip && !report.points.empty() &&
                       d && d->cause == DescribeSlip(report.slip->slip, report.ValuesOf(0), offset, ".");
    if (d && !shown) {
        d->cause.clear();
        d->rivals.clear();
    }
    return d;
}

}  // namespace series
