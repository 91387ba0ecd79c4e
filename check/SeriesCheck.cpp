/*
 * Splits records into series, holds each series' output rows until it ends, and then checks its
 * readings for outliers, drift, slips and, with declinations, distance from a magnetic model.
 * SeriesCollector::Add sends each row to HeldRows and each usable reading to the report's points
 * and inputs, which share one index. Finish runs Check and then drains the rows in the order they
 * came, stepping through the points by each row's flag. Check must reject outliers before it takes
 * statistics, since both the slip search and the comparison with the model build on what is left.
 */
#include "check/SeriesCheck.h"

#include "check/CircularStats.h"
#include "series/NumberText.h"
#include "series/SafeText.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace series {

// Each call updates the state that the next one compares with, so it must be made once per record,
// in order.
bool SeriesSplitter::Starts(const CsvRecord& record, const RowResult& result) {
    const bool first = !started_;
    started_ = true;
    if (layout_.Has(Column::Series)) {
        const auto index = static_cast<std::size_t>(layout_.Index(Column::Series));
        if (index >= record.size()) {
            return first;  // a short record: where it stands
        }
        // After Reset text_ still holds the previous series' value, so the first record must not
        // be compared with it.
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
    // The clock time and shadow angle are left out, as they may change from reading to reading
    // within a series.
    const bool same = !first && v.longitude == values_.longitude && v.latitude == values_.latitude &&
                      v.year == values_.year && v.month == values_.month && v.day == values_.day &&
                      v.hoursToGmt == values_.hoursToGmt;
    values_ = v;
    return !same;
}

HeldRows::~HeldRows() {
    // Still open only if the rows were not drained to the end; closing the file, which has no
    // name, also gives back its disk space.
    if (spill_ != nullptr) {
        std::fclose(spill_);
    }
}

void HeldRows::Add(std::string_view head, std::string_view note, std::string_view tail, bool reduced) {
    // Record layout, which Drain relies on: three 64-bit lengths, one flag byte, then the texts
    // without separators. A head of 3 bytes with empty note and tail takes 24 + 1 + 3 = 28 bytes.
    const std::uint64_t lengths[3] = {head.size(), note.size(), tail.size()};
    buffer_.append(reinterpret_cast<const char*>(lengths), sizeof lengths);
    buffer_.push_back(reduced ? 1 : 0);
    buffer_.append(head);
    buffer_.append(note);
    buffer_.append(tail);
    // Tested after the append, so the buffer can pass the limit by part of one row, and a row is
    // never split between two spills.
    if (buffer_.size() >= kInMemory) {
        Spill();
    }
}

// The buffer to the temporary file, made on first need.
void HeldRows::Spill() {
    if (spill_ == nullptr) {
        const char* folder = std::getenv("TMPDIR");
        const std::string dir = folder != nullptr && *folder != '\0' ? folder : "/tmp";
        // O_TMPFILE makes a file that has no name from the start; where the file system or kernel
        // lacks it, open fails and the named file below takes over.
        int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::string name = dir + "/.umbrant-series.XXXXXX";
            fd = mkostemp(name.data(), O_CLOEXEC);
            if (fd >= 0) {
                unlink(name.c_str());  // gone with the process, whatever ends it
            }
        }
        // From here the stream owns the descriptor and fclose closes both; only when fdopen fails
        // must fd be closed by hand.
        spill_ = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
        if (spill_ == nullptr) {
            // Saved first, because close may overwrite errno before the message is built.
            const int error = errno;
            if (fd >= 0) {
                close(fd);
            }
            throw FileError("a long series' rows cannot be held in a temporary file in " + Shown(dir) + ": " +
                            std::strerror(error));
        }
        spilled_ = true;
    }
    // The buffer can be empty when Drain calls this just after an Add that spilled.
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), spill_) != buffer_.size()) {
        throw FileError(std::string("a long series' rows cannot be held in a temporary file: ") + std::strerror(errno));
    }
    buffer_.clear();
    // Brings a failed write, such as a full disk, to light here; the rewind in Drain returns no
    // error.
    if (std::fflush(spill_) != 0) {
        throw FileError(std::string("a long series' rows cannot be held in a temporary file: ") + std::strerror(errno));
    }
}

bool HeldRows::Read(std::string& bytes, std::size_t size) {
    bytes.resize(size);
    // A row whose three texts are all empty asks for 0 bytes, which succeeds without touching the
    // file.
    return size == 0 || std::fread(bytes.data(), 1, size, spill_) == size;
}

convert::ReadingValues SeriesReport::ValuesOf(std::size_t i) const {
    const KeptInputs& k = inputs[i];
    const ReadingPlace& p = places[k.place];
    convert::ReadingValues v;
    v.longitude = p.longitude;
    v.latitude = p.latitude;
    v.hoursToGmt = p.hoursToGmt;
    v.year = p.year;
    v.month = p.month;
    v.day = p.day;
    v.shadowAngle = k.shadowAngle;
    // Splits the seconds again: 45296 gives 12, 34 and 56.
    v.clock = {k.clockSeconds / 3600, k.clockSeconds / 60 % 60, k.clockSeconds % 60};
    return v;
}

// The UTC moment less the offset, in hours from the local midnight that
// begins the first point's day.
double SeriesReport::ClockHoursOf(std::size_t i) const {
    const auto local = [this](std::size_t j) {
        // Each reading uses the offset of its own place, so a change of offset within the series
        // is followed.
        return points[j].julianDate - places[inputs[j].place].hoursToGmt / 24.0;
    };
    // Julian days begin at noon, hence the half day: a local 2460000.75 has its midnight at
    // 2460000.5 and gives 6 hours. A later day runs on past 24.
    const double firstMidnight = std::floor(local(0) + 0.5) - 0.5;
    return (local(i) - firstMidnight) * 24.0;
}

void SeriesCollector::Begin(const std::string& file, const std::string& name, bool declinations) {
    // The report is not cleared here; Finish leaves an empty one behind. declinations must be set
    // before the first Add, which uses it to choose the points.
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
    // A line without a compass bearing is reduced but not in a check of declinations.
    const bool point = result.status == RowResult::Status::Reduced && (!report_.declinations || result.compass);
    // Held whatever becomes of the check, so that no row is lost. The flag must equal the decision
    // to add a point, or Finish would put rejections on the wrong rows.
    rows_.Add(head, result.note, tail, point);
    if (!point || report_.unchecked) {
        return;
    }
    // Tested before the reading is added, so exactly kMaxKeptReadings are still checked and the
    // next one ends the check.
    if (report_.points.size() == kMaxKeptReadings) {
        // Too long to check: what was kept goes, the rows stay held.
        report_.unchecked = true;
        report_.points = {};
        report_.inputs = {};
        report_.places = {};
        return;
    }
    const convert::ReadingValues& v = result.values;
    // Only the last place is compared, so one that returns after another is stored again. The
    // empty test comes first because back() needs an element.
    if (report_.places.empty() || [&] {
            const ReadingPlace& last = report_.places.back();
            return last.longitude != v.longitude || last.latitude != v.latitude || last.hoursToGmt != v.hoursToGmt ||
                   last.year != v.year || last.month != v.month || last.day != v.day;
        }()) {
        report_.places.push_back({v.longitude, v.latitude, v.hoursToGmt, v.year, v.month, v.day});
    }
    KeptInputs kept;
    kept.shadowAngle = v.shadowAngle;
    kept.line = line;
    kept.clockSeconds = v.clock.hour * 3600 + v.clock.minute * 60 + v.clock.second;
    kept.place = static_cast<std::uint32_t>(report_.places.size() - 1);
    if (report_.declinations) {
        report_.points.push_back({result.declination, result.solution.julianDate});
        // Holds a value here, since a series of declinations makes a point only of a line with a
        // bearing.
        kept.compass = *result.compass;
    } else {
        report_.points.push_back({result.solution.yAngle, result.solution.julianDate});
    }
    // Pushed once for each point, which keeps inputs[i] the inputs of points[i].
    report_.inputs.push_back(kept);
}

void SeriesCollector::Check(const RejectionRule& rule, OffsetSource offset,
                            std::string_view decimalSeparator) {
    SeriesReport& r = report_;
    if (r.unchecked) {
        r.remarks.push_back("more than " + std::to_string(kMaxKeptReadings) +
                            " readings: not checked; split the series with a series column");
        return;
    }
    // Readings that point every way have no outliers either.
    std::vector<double> ys;
    ys.reserve(r.points.size());
    for (const SeriesPoint& p : r.points) {
        ys.push_back(p.y);
    }
    if (!ys.empty() && SummarizeAngles(ys).resultantLength >= kLeastResultantLength) {
        r.rejection = RejectOutliers(r.points, rule);
    } else {
        // Run with the rule off to fill in each distance and clear the rejected flags; r.rejection
        // keeps its defaults, so it is not capped.
        RejectOutliers(r.points, RejectionRule{false, rule.k, rule.toleranceDegrees});
    }
    r.statistics = Summarize(r.points);

    // Slips are judged on the readings the series uses, or on all when it
    // lost more than a quarter of them or rejected none under the cap.
    const std::size_t lost = r.points.size() - r.statistics.used;
    const bool useAll = r.rejection.capped || lost * 4 > r.points.size();
    std::vector<std::uint32_t> judged;
    judged.reserve(r.points.size());
    ys.clear();
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        if (useAll || !r.points[i].rejected) {
            judged.push_back(static_cast<std::uint32_t>(i));
            ys.push_back(r.points[i].y);
        }
    }
    ys.shrink_to_fit();
    SlipReadings readings;
    readings.count = judged.size();
    // Index i counts judged readings, as in ys: with point 2 of 0 to 4 rejected, reading(2) is
    // point 3. The lambdas hold references to judged and r, which must outlive the search.
    readings.reading = [&r, &judged](std::size_t i) { return r.ValuesOf(judged[i]); };
    if (r.declinations) {
        readings.reference = [&r, &judged](std::size_t i) { return r.CompassOf(judged[i]); };
    }
    // Must describe the same readings as ys, so it is worked out again when all are judged.
    SeriesStatistics present = r.statistics;
    if (useAll) {
        std::vector<double> julianDates;
        julianDates.reserve(r.points.size());
        for (const SeriesPoint& p : r.points) {
            julianDates.push_back(p.julianDate);
        }
        present = SummarizeAll(ys, julianDates);  // ys holds every reading's
    }
    const bool worthSearching = WorthSearchingForSlip(r.statistics);
    const SlipSearch search = SearchSlips(readings, ys, present, worthSearching);
    r.slip = search.finding;
    if (r.slip) {
        r.suggestion = DescribeSlip(r.slip->slip, r.ValuesOf(0), offset, decimalSeparator);
    }
    const SeriesStatistics& s = r.statistics;
    // FitDrift gives no drift for fewer than two readings or for times that are all equal, so the
    // optional is tested before it is read.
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
        // apart keeps its count though the flags were cleared: 3 of 10 is over a quarter, as 3 * 4
        // > 10, and is reported here.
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
void SeriesCollector::CompareWithModel(const SlipSearch& search, const SlipReadings& readings,
                                       OffsetSource offset, std::string_view decimalSeparator) {
    SeriesReport& r = report_;
    const SeriesStatistics& s = r.statistics;
    // Without a used reading the division by used below would be by zero, and without a mean there
    // is nothing to compare.
    if (s.used == 0 || s.noMean) {
        return;
    }
    ModelDeclinations model;
    // The model at the mean place of the readings place(i) gives for i below
    // count (longitudes averaged on the circle; none skipped) and the moment.
    const auto modelAt = [&model](std::size_t count, const auto& place, double julianDate) -> std::optional<double> {
        double latitude = 0;
        std::vector<double> longitudes;
        for (std::size_t i = 0; i < count; ++i) {
            if (const std::optional<convert::ReadingValues> v = place(i)) {
                latitude += v->latitude;
                longitudes.push_back(v->longitude);
            }
        }
        if (longitudes.empty()) {
            return std::nullopt;
        }
        // Longitudes need the circular mean: 179 and -179 average to 180, where a plain mean would
        // give 0.
        return model.At(latitude / static_cast<double>(longitudes.size()), SummarizeAngles(longitudes).mean,
                        julianDate);
    };
    double julianDate = 0;
    std::size_t used = 0;
    for (const SeriesPoint& p : r.points) {
        if (!p.rejected) {
            julianDate += p.julianDate;
            ++used;
        }
    }
    julianDate /= static_cast<double>(used);
    r.modelDeclination = modelAt(
        r.points.size(),
        [&r](std::size_t i) -> std::optional<convert::ReadingValues> {
            return r.points[i].rejected ? std::nullopt : std::optional(r.ValuesOf(i));
        },
        julianDate);
    if (!r.modelDeclination) {
        return;
    }
    // Both are directions, so the plain difference can be a turn out: a mean of 359 against a
    // model of 2 gives 357, which stands for -3.
    r.anomaly = SignedDegrees(s.circle.mean - *r.modelDeclination);
    const double off = std::fabs(*r.anomaly);
    // Both bounds must be passed: with a sem of 0.5 the anomaly must exceed 1.5, with 0.2 it must
    // exceed 1. A single reading has a sem of 0, which leaves only the floor.
    r.offModel = off > 3.0 * s.sem && off > kLeastAnomalyDegrees;
    if (!r.offModel) {
        return;
    }
    std::string text = "the compass reads ";
    AppendFixed(text, off, 1, decimalSeparator);
    text += " degrees off the model here: ";
    if (s.used < 3) {
        // offModel stays true here; only the search for other causes is left out.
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
        const SeriesStatistics& t = tried.statistics;
        // The model is taken again for each slip, at the mean place of the changed readings, since
        // a slip may move the place. The moment stays that of the used lines.
        const auto then = modelAt(
            readings.count, [&](std::size_t i) { return ApplySlip(tried.slip, readings.reading(i)); }, julianDate);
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

// The distance is the one RejectOutliers measured, from the circular median of all the points and
// not from the mean in the statistics.
std::string RejectionNote(double distance, std::string_view decimalSeparator, bool declination) {
    std::string note = declination ? "compass disturbed: " : "rejected: ";
    AppendFixed(note, distance, 1, decimalSeparator);
    note += declination ? " degrees from the site" : " degrees from the series";
    return note;
}

}  // namespace series
