/*
 * Keeps a check report for each series of the log and a rejection note for each row, up to date as
 * the log changes. Changes only mark what is stale and start a timer; Refresh then does the
 * checking in short slices, so a long log doesn't hold up the event loop. Series are numbered from
 * 1, so series n sits at index n - 1 of ranges_ and reports_, and an empty report means the series
 * still has to be checked.
 */
#include "window/LogCheck.h"

#include <QElapsedTimer>

#include <algorithm>

LogCheck::LogCheck(ReadingLog& log, QObject* parent) : QObject(parent), log_(log) {
    // Single shot at interval 0: each slice runs once control is back in the event loop, and
    // several changes before that share one run.
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!Refresh(10)) {
            Schedule();  // the rest in the next slice
        }
    });
    connect(&log_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // The short way holds only for rows added at the very end while the notes cover all rows
        // before them: with 5 rows noted and 2 added, first is 5, last is 6 and rowCount() is 7.
        if (!rebuild_ && last == log_.rowCount() - 1 && first == static_cast<int>(rejections_.size())) {
            RowsAppended(first, last);
        } else {
            Invalidate();
        }
    });
    connect(&log_, &QAbstractItemModel::rowsRemoved, this, &LogCheck::Invalidate);
    connect(&log_, &QAbstractItemModel::modelReset, this, &LogCheck::Invalidate);
    connect(&log_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // A comment changes no answer; a compass cell may change every series' check.
                if (topLeft.column() <= ReadingLog::Compass && bottomRight.column() >= ReadingLog::Compass) {
                    Invalidate();
                }
            });
    Rebuild();
}

// Only sets the flag; until Refresh rebuilds, the ranges and reports are still those from before
// the change.
void LogCheck::Invalidate() {
    rebuild_ = true;
    Schedule();
}

void LogCheck::Schedule() {
    if (!timer_.isActive()) {
        timer_.start();
    }
}

// Extends the last series or opens new ones, so that the reports of earlier series are kept.
void LogCheck::RowsAppended(int first, int last) {
    rejections_.resize(static_cast<std::size_t>(log_.rowCount()));
    bool compass = false;
    for (int row = first; row <= last; ++row) {
        compass = compass || !log_.Row(row).compass.trimmed().isEmpty();
    }
    // Returning with the ranges half updated does no harm, since the rebuild makes them anew.
    if (compass && !declinations_) {
        Invalidate();  // every series is now checked by its declinations
        return;
    }
    for (int row = first; row <= last; ++row) {
        const std::size_t series = static_cast<std::size_t>(log_.Row(row).series);
        // A number beyond the known series opens a new one: with 2 ranges, a row of series 3 adds
        // the range at index 2.
        if (series > ranges_.size()) {
            ranges_.push_back({row, row});
            reports_.emplace_back();
        } else {
            // The series has grown, so its old report is dropped and Refresh checks it again.
            ranges_[series - 1].last = row;
            reports_[series - 1].reset();
        }
    }
    Schedule();
}

void LogCheck::Rebuild() {
    rebuild_ = false;
    declinations_ = log_.AnyCompass();
    ranges_.clear();
    for (int row = 0; row < log_.rowCount(); ++row) {
        // A series is a run of neighbouring rows with the same number, so its first and last row
        // are enough to describe it.
        if (row == 0 || log_.Row(row).series != log_.Row(row - 1).series) {
            ranges_.push_back({row, row});
        } else {
            ranges_.back().last = row;
        }
    }
    reports_.assign(ranges_.size(), std::nullopt);
    rejections_.assign(static_cast<std::size_t>(log_.rowCount()), QString());
    Schedule();
}

void LogCheck::Check(int series) {
    const Range range = ranges_[static_cast<std::size_t>(series - 1)];
    series::SeriesReport report = log_.ReportOfRows(range.first, range.last, declinations_);
    // Old notes go first, as a row rejected before may now be accepted.
    for (int row = range.first; row <= range.last; ++row) {
        rejections_[static_cast<std::size_t>(row)].clear();
    }
    const std::string separator = log_.DecimalSeparator().toStdString();
    for (std::size_t i = 0; i < report.points.size(); ++i) {
        const series::SeriesPoint& point = report.points[i];
        const auto row = static_cast<std::size_t>(report.LineOf(i) - 2);
        if (point.rejected && row < rejections_.size()) {
            const std::string note = series::RejectionNote(point.distance, separator, report.declinations);
            rejections_[row] = QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size()));
        }
    }
    reports_[static_cast<std::size_t>(series - 1)] = std::move(report);
}

// Checks the series that have no report until budgetMs is used up, and returns whether all are
// done. A negative budget means no limit.
bool LogCheck::Refresh(int budgetMs) {
    QElapsedTimer clock;
    clock.start();
    const bool rebuilt = rebuild_;
    if (rebuilt) {
        Rebuild();
    }
    int first = 0, last = 0;
    bool done = true;
    for (int series = 1; series <= SeriesCount(); ++series) {
        if (reports_[static_cast<std::size_t>(series - 1)]) {
            continue;
        }
        // The clock counts only once a series has been checked in this call, so even a budget of 0
        // makes progress.
        if (budgetMs >= 0 && first > 0 && clock.elapsed() >= budgetMs) {
            done = false;
            break;
        }
        Check(series);
        first = first == 0 ? series : first;
        last = series;
    }
    // After a rebuild the signal goes out even with nothing to check; an empty log gives 0, 0, for
    // which RowsOfSeries returns no rows.
    if (first > 0 || rebuilt) {
        emit checked(first, last);
    }
    return done;
}

int LogCheck::SeriesOfRow(int row) const {
    return row >= 0 && row < log_.rowCount() ? log_.Row(row).series : 0;
}

// An invalid span gives {0, -1}, over which a loop from first to last runs zero times.
std::pair<int, int> LogCheck::RowsOfSeries(int first, int last) const {
    if (first < 1 || last > SeriesCount() || first > last) {
        return {0, -1};
    }
    return {ranges_[static_cast<std::size_t>(first - 1)].first, ranges_[static_cast<std::size_t>(last - 1)].last};
}

// Null while the series is unchecked. The pointer leads into reports_, so it must not be kept
// across a change to the log or a Refresh.
const series::SeriesReport* LogCheck::Report(int series) const {
    if (series < 1 || series > SeriesCount() || !reports_[static_cast<std::size_t>(series - 1)]) {
        return nullptr;
    }
    return &*reports_[static_cast<std::size_t>(series - 1)];
}

// Empty for a row out of range, not rejected or not yet checked.
QString LogCheck::RejectionOf(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < rejections_.size() ? rejections_[static_cast<std::size_t>(row)]
                                                                         : QString();
}
