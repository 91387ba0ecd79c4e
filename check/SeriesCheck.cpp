#include "check/SeriesCheck.h"

#include "check/CircularStats.h"
#include "series/NumberText.h"

#include <algorithm>
#include <cmath>

namespace series {

bool SeriesSplitter::Starts(const CsvRecord& record, const RowResult& result) {
    const bool first = !started_;
    started_ = true;
    if (layout_.Has(Column::Series)) {
        const auto index = static_cast<std::size_t>(layout_.Index(Column::Series));
        if (index >= record.size()) {
            return first;  // a short record: where it stands
        }
        if (!first && record[index] == text_) {
            return false;
        }
        text_ = record[index];
        return true;
    }
    if (result.status != RowResult::Status::Reduced) {
        return first;
    }
    const convert::ReadingValues& v = result.values;
    const bool same = !first && v.longitude == values_.longitude && v.latitude == values_.latitude &&
                      v.year == values_.year && v.month == values_.month && v.day == values_.day &&
                      v.hoursToGmt == values_.hoursToGmt;
    values_ = v;
    return !same;
}

void SeriesCollector::Begin(const std::string& file, const std::string& name, bool declinations) {
    report_.file = file;
    report_.name = name;
    report_.declinations = declinations;
}

void SeriesCollector::Add(std::int64_t line, const RowResult& result, std::string_view head,
                          std::string_view tail) {
    if (report_.readings == 0) {
        report_.firstLine = line;
    }
    report_.lastLine = line;
    ++report_.readings;
    rows_.append(head);
    headEnds_.push_back(rows_.size());
    rows_.append(tail);
    rowEnds_.push_back(rows_.size());
    notes_.push_back(result.note);
    // A line without a compass bearing is reduced but not in a check of declinations.
    if (result.status != RowResult::Status::Reduced || (report_.declinations && !result.compass)) {
        pointOfRow_.push_back(-1);
        return;
    }
    pointOfRow_.push_back(static_cast<int>(report_.points.size()));
    if (report_.declinations) {
        report_.points.push_back({result.declination, result.solution.julianDate});
        report_.compass.push_back(*result.compass);
    } else {
        report_.points.push_back({result.solution.yAngle, result.solution.julianDate});
    }
    report_.pointLines.push_back(line);
    report_.values.push_back(result.values);
}

void SeriesCollector::Check(const RejectionRule& rule, OffsetSource offset,
                            std::string_view decimalSeparator) {
    SeriesReport& r = report_;
    // Readings that point every way have no outliers either.
    std::vector<double> ys;
    for (const SeriesPoint& p : r.points) {
        ys.push_back(p.y);
    }
    if (!ys.empty() && SummarizeAngles(ys).resultantLength >= kLeastResultantLength) {
        r.rejection = RejectOutliers(r.points, rule);
    } else {
        RejectOutliers(r.points, RejectionRule{false, rule.k, rule.toleranceDegrees});
    }
    r.statistics = Summarize(r.points);

    // Local clock time: the UTC moment less the offset, in hours from the
    // local midnight that begins the first reading's day.
    r.clockHours.clear();
    double firstMidnight = 0;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        const double localDate = r.points[i].julianDate - r.values[i].hoursToGmt / 24.0;
        if (i == 0) {
            firstMidnight = std::floor(localDate + 0.5) - 0.5;
        }
        r.clockHours.push_back((localDate - firstMidnight) * 24.0);
    }

    // Slips are judged on the readings the series uses, or on all when it
    // lost more than a quarter of them or rejected none under the cap.
    const std::size_t lost = r.points.size() - r.statistics.used;
    const bool useAll = r.rejection.capped || lost * 4 > r.points.size();
    std::vector<convert::ReadingValues> readings;
    std::vector<double> presentYs, references;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        if (useAll || !r.points[i].rejected) {
            readings.push_back(r.values[i]);
            presentYs.push_back(r.points[i].y);
            if (r.declinations) {
                references.push_back(r.compass[i]);
            }
        }
    }
    SeriesStatistics present = r.statistics;
    if (useAll) {
        std::vector<SeriesPoint> all = r.points;
        for (SeriesPoint& p : all) {
            p.rejected = false;
        }
        present = Summarize(all);
    }
    const bool worthSearching = WorthSearchingForSlip(r.statistics);
    const SlipSearch search = SearchSlips(readings, presentYs, present, worthSearching, references);
    r.slip = search.finding;
    if (r.slip) {
        r.suggestion = DescribeSlip(r.slip->slip, r.values.front(), offset, decimalSeparator);
    }

    const SeriesStatistics& s = r.statistics;
    const bool drifts = !s.noMean && s.drift && s.drift->counts;
    if (drifts) {
        std::string text = r.declinations ? "declination drifts " : "Y drifts ";
        AppendFixed(text, s.drift->perHour, 3, decimalSeparator);
        r.remarks.push_back(text + " degrees per hour");
    }
    // Readings that point every way keep the one remark below when no slip
    // brings them together.
    if (worthSearching && !r.slip && !s.noMean) {
        r.remarks.push_back(std::string("no common slip explains the ") + (drifts ? "drift" : "spread"));
    }
    if (r.rejection.capped) {
        r.remarks.push_back("readings disagree: " + std::to_string(r.rejection.apart) + " of " +
                            std::to_string(r.points.size()) + " lie apart; none rejected");
    }
    if (s.noMean) {
        r.remarks.emplace_back("readings spread round the circle: no mean");
    }
    if (!search.cannotTell.empty()) {
        r.remarks.push_back("cannot tell: " + CannotTellText(search.cannotTell, offset) +
                            "; the series is too short or too steady to show them");
    }
    if (r.declinations) {
        CompareWithModel(search, readings, offset, decimalSeparator);
    }
}

// The site's mean declination against the model at the used lines' mean
// place and moment. An anomaly beyond 3 sem and 1 degree is a remark, with
// what else could give it: a declination set on the compass (bearings that
// agree with true ones), or a slip that would bring the series to the model.
void SeriesCollector::CompareWithModel(const SlipSearch& search, std::span<const convert::ReadingValues> readings,
                                       OffsetSource offset, std::string_view decimalSeparator) {
    SeriesReport& r = report_;
    const SeriesStatistics& s = r.statistics;
    if (s.used == 0 || s.noMean) {
        return;
    }
    ModelDeclinations model;
    // The model at the mean place (longitudes averaged on the circle) and moment.
    const auto modelAt = [&model](std::span<const convert::ReadingValues> lines, double julianDate) {
        double latitude = 0;
        std::vector<double> longitudes;
        for (const convert::ReadingValues& v : lines) {
            latitude += v.latitude;
            longitudes.push_back(v.longitude);
        }
        return model.At(latitude / static_cast<double>(lines.size()), SummarizeAngles(longitudes).mean,
                        julianDate);
    };
    std::vector<convert::ReadingValues> used;
    double julianDate = 0;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        if (!r.points[i].rejected) {
            used.push_back(r.values[i]);
            julianDate += r.points[i].julianDate;
        }
    }
    julianDate /= static_cast<double>(used.size());
    r.modelDeclination = modelAt(used, julianDate);
    if (!r.modelDeclination) {
        return;
    }
    r.anomaly = SignedDegrees(s.circle.mean - *r.modelDeclination);
    const double off = std::fabs(*r.anomaly);
    r.offModel = off > 3.0 * s.sem && off > kLeastAnomalyDegrees;
    if (!r.offModel) {
        return;
    }
    std::string text = "the compass reads ";
    AppendFixed(text, off, 1, decimalSeparator);
    text += " degrees off the model here: ";
    if (s.used < 3) {
        r.remarks.push_back(text + "too few lines to tell a local disturbance from a misread compass");
        return;
    }
    text += "local magnetic disturbance";
    // Bearings that agree with true ones come as well from a compass with
    // its declination set.
    if (std::fabs(SignedDegrees(s.circle.mean)) <= std::max(kLeastAnomalyDegrees, 3.0 * s.sem)) {
        text += ", or a declination set on the compass";
    }
    std::vector<Slip> explaining;
    for (const SlipFinding& tried : search.tried) {
        std::vector<convert::ReadingValues> slipped;
        for (const convert::ReadingValues& v : readings) {
            if (const auto changed = ApplySlip(tried.slip, v)) {
                slipped.push_back(*changed);
            }
        }
        const SeriesStatistics& t = tried.statistics;
        const auto then = slipped.empty() ? std::nullopt : modelAt(slipped, julianDate);
        if (then && !t.noMean &&
            std::fabs(SignedDegrees(t.circle.mean - *then)) <= std::max(kLeastAnomalyDegrees, 3.0 * t.sem)) {
            explaining.push_back(tried.slip);
        }
    }
    if (!explaining.empty()) {
        text += ", or a slip of " + CannotTellText(explaining, offset);
    }
    r.remarks.push_back(text);
}

std::string SeriesCollector::NoteOf(std::size_t row, std::string_view decimalSeparator) const {
    const int point = pointOfRow_[row];
    if (point < 0 || !report_.points[static_cast<std::size_t>(point)].rejected) {
        return notes_[row];
    }
    std::string note = notes_[row];
    if (!note.empty()) {
        note += "; ";
    }
    note += RejectionNote(report_.points[static_cast<std::size_t>(point)].distance, decimalSeparator,
                          report_.declinations);
    return note;
}

std::string RejectionNote(double distance, std::string_view decimalSeparator, bool declination) {
    std::string note = declination ? "compass disturbed: " : "rejected: ";
    AppendFixed(note, distance, 1, decimalSeparator);
    note += declination ? " degrees from the site" : " degrees from the series";
    return note;
}

}  // namespace series
