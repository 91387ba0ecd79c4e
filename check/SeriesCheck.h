#pragma once
// The checks of a run: records grouped into series, each series' readings
// checked once it ends (outliers, statistics, drift, a slip), and the
// series' rows held meanwhile, since a rejection adds to their notes.

#include "convert/FormatSettings.h"
#include "series/CsvReader.h"
#include "series/Layout.h"
#include "series/MagneticModel.h"
#include "series/RowReduction.h"
#include "series/RunErrors.h"
#include "check/SeriesStatistics.h"
#include "check/Slips.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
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

// A series is checked on at most this many readings; one longer is only
// reduced, and its summary says why it was not checked.
inline constexpr std::size_t kMaxKeptReadings = 1000000;

// What a reading keeps to be reduced again under a slip, beyond its point
// and its place.
struct KeptInputs {
    double shadowAngle = 0;
    double compass = 0;        // the bearing, in a series of declinations
    std::int64_t line = 0;
    std::int32_t clockSeconds = 0;  // the local clock time, seconds from midnight
    std::uint32_t place = 0;        // in SeriesReport::places
};

// The place, date and offset that readings share.
struct ReadingPlace {
    double longitude = 0, latitude = 0, hoursToGmt = 0;
    std::int32_t year = 0, month = 0, day = 0;
};

static_assert(sizeof(SeriesPoint) + sizeof(KeptInputs) <= 64, "a kept reading takes at most 64 bytes");

// A finished series, checked.
struct SeriesReport {
    std::string name;  // the series column's value, or the series' number
    std::string file;  // as messages name it
    std::int64_t firstLine = 0, lastLine = 0;
    // What its lines are: a file's lines, or the rows of the window's table
    // (from 1), which a report of no file names.
    bool tableRows = false;
    std::size_t readings = 0;  // records, reduced or not

    // A series of a file with a compass column checks the declinations of
    // its lines (Y minus the compass bearing) instead of the Ys: its points
    // are then the lines with a bearing, their y the declination.
    bool declinations = false;

    // The reduced readings, in file order: 64 bytes each (a point and what
    // reduces it again), and a place each time the place, date or offset
    // changes. None past kMaxKeptReadings: the series is then not checked.
    std::vector<SeriesPoint> points;
    std::vector<KeptInputs> inputs;
    std::vector<ReadingPlace> places;
    bool unchecked = false;  // more readings than are kept

    // Point i's line, its reading's values, its compass bearing (with
    // declinations), and its local clock time in hours from the midnight
    // that begins the first point's day.
    std::int64_t LineOf(std::size_t i) const { return inputs[i].line; }
    convert::ReadingValues ValuesOf(std::size_t i) const;
    double CompassOf(std::size_t i) const { return inputs[i].compass; }
    double ClockHoursOf(std::size_t i) const;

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

// The rows of a series held until it ends (a rejection adds to a note):
// in memory up to a few megabytes, then in an unnamed temporary file of
// $TMPDIR, so a long series takes disk, not memory.
class HeldRows {
public:
    HeldRows() = default;
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;
    ~HeldRows();

    // Throws FileError when the temporary file cannot be written.
    void Add(std::string_view head, std::string_view note, std::string_view tail, bool reduced);

    // Calls row(head, note, tail, reduced) for each row in order, then
    // forgets them. Throws FileError when the temporary file cannot be read.
    template <typename Row>
    void Drain(Row row);

private:
    static constexpr std::size_t kInMemory = std::size_t{4} << 20;
    void Spill();
    bool Read(std::string& bytes, std::size_t size);

    std::string buffer_;
    std::FILE* spill_ = nullptr;
    bool spilled_ = false;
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
    void CompareWithModel(const SlipSearch& search, const SlipReadings& readings, OffsetSource offset,
                          std::string_view decimalSeparator);

    SeriesReport report_;
    HeldRows rows_;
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

template <typename Row>
void HeldRows::Drain(Row row) {
    std::string bytes, scratch;
    const auto each = [&](std::string_view record) {
        // Three lengths and a flag, then head, note and tail.
        std::uint64_t lengths[3];
        std::memcpy(lengths, record.data(), sizeof lengths);
        const bool reduced = record[sizeof lengths] != 0;
        std::string_view rest = record.substr(sizeof lengths + 1);
        row(rest.substr(0, lengths[0]), rest.substr(lengths[0], lengths[1]),
            rest.substr(lengths[0] + lengths[1], lengths[2]), reduced);
        return sizeof lengths + 1 + lengths[0] + lengths[1] + lengths[2];
    };
    if (spilled_) {
        Spill();
        std::rewind(spill_);
        constexpr std::size_t kHeader = 3 * sizeof(std::uint64_t) + 1;
        while (Read(bytes, kHeader)) {
            std::uint64_t lengths[3];
            std::memcpy(lengths, bytes.data(), sizeof lengths);
            if (!Read(scratch, lengths[0] + lengths[1] + lengths[2])) {
                throw FileError("a series' rows cannot be read back from their temporary file");
            }
            bytes += scratch;
            each(bytes);
        }
        std::fclose(spill_);
        spill_ = nullptr;
        spilled_ = false;
    } else {
        std::string_view rest = buffer_;
        while (!rest.empty()) {
            rest.remove_prefix(each(rest));
        }
    }
    buffer_.clear();
}

template <typename WriteRow>
SeriesReport SeriesCollector::Finish(const RejectionRule& rule, OffsetSource offset,
                                     const convert::FormatSettings& format, WriteRow writeRow) {
    const std::string separator = format.decimalSeparator.toStdString();
    Check(rule, offset, separator);
    std::size_t point = 0;
    const SeriesReport& r = report_;
    rows_.Drain([&](std::string_view head, std::string_view note, std::string_view tail, bool reduced) {
        // A row's own note, then any rejection.
        const bool rejected = reduced && point < r.points.size() && r.points[point].rejected;
        if (!rejected) {
            writeRow(head, std::string(note), tail);
        } else {
            std::string text(note);
            text += text.empty() ? "" : "; ";
            text += RejectionNote(r.points[point].distance, separator, r.declinations);
            writeRow(head, text, tail);
        }
        point += reduced ? 1 : 0;
    });
    SeriesReport report = std::move(report_);
    report_ = {};
    return report;
}

}  // namespace series
