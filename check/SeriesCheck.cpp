#include "check/SeriesCheck.h"

#include "check/CircularStats.h"
#include "series/NumberText.h"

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

void SeriesCollector::Begin(const std::string& file, const std::string& name) {
    report_.file = file;
    report_.name = name;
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
    if (result.status != RowResult::Status::Reduced) {
        pointOfRow_.push_back(-1);
        return;
    }
    pointOfRow_.push_back(static_cast<int>(report_.points.size()));
    report_.points.push_back({result.solution.yAngle, result.solution.julianDate});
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
    std::vector<double> presentYs;
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        if (useAll || !r.points[i].rejected) {
            readings.push_back(r.values[i]);
            presentYs.push_back(r.points[i].y);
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
    const SlipSearch search = SearchSlips(readings, presentYs, present, worthSearching);
    r.slip = search.finding;
    if (r.slip) {
        r.suggestion = DescribeSlip(r.slip->slip, r.values.front(), offset, decimalSeparator);
    }

    const SeriesStatistics& s = r.statistics;
    const bool drifts = !s.noMean && s.drift && s.drift->counts;
    if (drifts) {
        std::string text = "Y drifts ";
        AppendFixed(text, s.drift->perHour, 3, decimalSeparator);
        r.remarks.push_back(text + " degrees per hour");
    }
    if (worthSearching && !r.slip) {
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
    note += RejectionNote(report_.points[static_cast<std::size_t>(point)].distance, decimalSeparator);
    return note;
}

std::string RejectionNote(double distance, std::string_view decimalSeparator) {
    std::string note = "rejected: ";
    AppendFixed(note, distance, 1, decimalSeparator);
    note += " degrees from the series";
    return note;
}

}  // namespace series
