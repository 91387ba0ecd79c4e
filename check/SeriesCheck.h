#pragma once
// The checks of a run: records grouped into series, each series' readings
// checked once it ends (outliers, statistics, drift, a slip), and the
// series' rows held meanwhile, since a rejection adds to their notes.

#include "convert/FormatSettings.h"
#include "series/CsvReader.h"
#include "series/Layout.h"
#include "series/MagneticModel.h"
#include "series/RowReduction.h"
#include "check/SeriesStatistics.h"
#include "check/Slips.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace series {

// Decides where series begin: at a change of the series column's value,
// or without that column, of the longitude, latitude, date or hours to
// GMT. A record that could not be reduced stays in the series it stands in.
class SeriesSplitter {
public:
    explicit SeriesSplitter(const Layout& layout) : layout_(layout) {}

    // Whether the record begins another series than the one in progress
    // (true for the first record after Reset).
    bool Starts(const CsvRecord& record, const RowResult& result);
    void Reset() { started_ = false; }

private:
    Layout layout_;
    bool started_ = false;
    std::string text_;               // of the series column
    convert::ReadingValues values_;  // place, date and offset of the series
};

// A finished series, checked.
struct SeriesReport {
    std::string name;  // the series column's value, or the series' number
    std::string file;  // as messages name it
    std::int64_t firstLine = 0, lastLine = 0;
    std::size_t readings = 0;  // records, reduced or not

    // A series of a file with a compass column checks the declinations of
    // its lines (Y minus the compass bearing) instead of the Ys: its points
    // are then the lines with a bearing, their y the declination.
    bool declinations = false;
    std::vector<double> compass;  // the bearing of each point, with declinations

    // The reduced readings, in file order.
    std::vector<SeriesPoint> points;
    std::vector<std::int64_t> pointLines;
    std::vector<double> clockHours;  // local clock time, hours from midnight of the first date
    std::vector<convert::ReadingValues> values;

    SeriesStatistics statistics;
    Rejection rejection;     // what the rejection rule found
    std::optional<SlipFinding> slip;
    std::string suggestion;  // the slip as the summary names it, or empty
    // With declinations: the model's at the used lines' mean place and
    // moment, and the mean declination less it, in (-180, 180].
    std::optional<double> modelDeclination;
    std::optional<double> anomaly;
    bool offModel = false;  // the anomaly beyond 3 sem and 1 degree: a remark says so
    // What the series says beyond its figures, in this order: "Y drifts N
    // degrees per hour" ("declination drifts"), "no common slip explains
    // the drift|spread", "readings disagree: N of M lie apart; none
    // rejected", "readings spread round the circle: no mean", "cannot tell:
    // ...", and with declinations "the compass reads N.N degrees off the
    // model here: local magnetic disturbance".
    std::vector<std::string> remarks;
};

// Collects the readings and held rows of the series in progress.
class SeriesCollector {
public:
    bool Empty() const { return report_.readings == 0; }
    // declinations: the series is checked by its lines' declinations.
    void Begin(const std::string& file, const std::string& name, bool declinations = false);

    // Adds a record and its output row: head is its fields and answers
    // before the note, delimiters between, and tail those after it (mostly
    // none); the note comes apart.
    void Add(std::int64_t line, const RowResult& result, std::string_view head, std::string_view tail);

    // The series checked; the held rows go to writeRow(head, note, tail),
    // each rejected reading's note with the rejection added.
    template <typename WriteRow>
    SeriesReport Finish(const RejectionRule& rule, OffsetSource offset,
                        const convert::FormatSettings& format, WriteRow writeRow);

private:
    void Check(const RejectionRule& rule, OffsetSource offset, std::string_view decimalSeparator);
    void CompareWithModel(const SlipSearch& search, std::span<const convert::ReadingValues> readings,
                          OffsetSource offset, std::string_view decimalSeparator);
    // The note to write with held row i: its own, then any rejection.
    std::string NoteOf(std::size_t row, std::string_view decimalSeparator) const;

    SeriesReport report_;
    std::string rows_;                 // held rows, one after another
    std::vector<std::size_t> rowEnds_;  // where each ends in rows_
    std::vector<std::size_t> headEnds_;  // where the head of each ends in rows_
    std::vector<std::string> notes_;
    std::vector<int> pointOfRow_;      // index into points, or -1 when not reduced
};

// The rejection rule's floor for declinations, degrees: a compass dial is
// read to half a degree or a degree, so a line one reading step from the
// site is no disturbance.
inline constexpr double kDeclinationToleranceDegrees = 1.0;

// An anomaly smaller than this is never remarked: the model's own error at a
// place, beyond local fields, is of this order (degrees).
inline constexpr double kLeastAnomalyDegrees = 1.0;

// The rejection note: "rejected: 5.1 degrees from the series", or of a
// declination "compass disturbed: 5.1 degrees from the site".
std::string RejectionNote(double distance, std::string_view decimalSeparator, bool declination = false);

template <typename WriteRow>
SeriesReport SeriesCollector::Finish(const RejectionRule& rule, OffsetSource offset,
                                     const convert::FormatSettings& format, WriteRow writeRow) {
    const std::string separator = format.decimalSeparator.toStdString();
    Check(rule, offset, separator);
    std::size_t start = 0;
    const std::string_view rows = rows_;
    for (std::size_t i = 0; i < rowEnds_.size(); ++i) {
        writeRow(rows.substr(start, headEnds_[i] - start), NoteOf(i, separator),
                 rows.substr(headEnds_[i], rowEnds_[i] - headEnds_[i]));
        start = rowEnds_[i];
    }
    rows_.clear();
    rowEnds_.clear();
    headEnds_.clear();
    notes_.clear();
    pointOfRow_.clear();
    SeriesReport report = std::move(report_);
    report_ = {};
    return report;
}

}  // namespace series
