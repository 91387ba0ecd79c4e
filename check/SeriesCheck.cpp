#include "check/SeriesCheck.h"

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
    RejectOutliers(r.points, rule);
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

    if (WorthSearchingForSlip(r.statistics)) {
        r.slip = FindSlip(r.values, r.statistics, rule);
        if (r.slip) {
            r.suggestion =
                DescribeSlip(r.slip->slip, r.values.front(), offset, decimalSeparator);
        }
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
