/*
 * Cuts the log into its series, holds a report for each and answers questions about rows and
 * series from them. Each change signal of the model runs Find, which builds the list anew and
 * carries over the reports of series whose rows are the same. Refresh then runs Check on those
 * left without one, in short slices from the timer or for as long as a caller allows. The lookups
 * read series_ as it stands, sorted by first row and without gaps, and a null report means the
 * series still waits.
 */
#include "window/log/LogCheck.h"

#include <QElapsedTimer>

#include <algorithm>
#include <exception>

namespace {

// SplitMix64's finalizer: every bit of the stamp moves every bit of the hash.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

LogCheck::LogCheck(ReadingLog& log, QObject* parent) : QObject(parent), log_(log) {
    // A zero interval runs the slice once control is back in the event loop, and single shot means
    // that it runs again only when Schedule is called.
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Nothing may leave a slot as an exception: a series that cannot be
        // checked (no memory, no room for its held rows) stays unchecked.
        try {
            if (!Refresh(10)) {
                Schedule();  // the rest in the next slice
            }
        } catch (const std::exception&) {
        }
    });
    // Whatever the change, the series are found again from the log.
    connect(&log_, &QAbstractItemModel::rowsInserted, this, &LogCheck::Find);
    connect(&log_, &QAbstractItemModel::rowsRemoved, this, &LogCheck::Find);
    connect(&log_, &QAbstractItemModel::rowsMoved, this, &LogCheck::Find);
    connect(&log_, &QAbstractItemModel::modelReset, this, &LogCheck::Find);
    connect(&log_, &QAbstractItemModel::layoutChanged, this, &LogCheck::Find);
    connect(&log_, &QAbstractItemModel::dataChanged, this, &LogCheck::Find);
    Find();
}

void LogCheck::Schedule() {
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void LogCheck::Find() {
    const bool declinations = log_.AnyCompass();
    // The reports there are, by their rows; none when every series is now
    // checked another way.
    std::unordered_map<std::uint64_t, Series*> kept;
    // When the use of declinations has changed, kept stays empty, so every series waits to be
    // checked again.
    if (declinations == declinations_) {
        for (Series& s : series_) {
            if (s.report) {
                kept.emplace(s.identity, &s);
            }
        }
    }
    std::vector<Series> found;
    const int rows = log_.rowCount();
    for (int row = 0; row < rows;) {
        Series s;
        s.first = row;
        const int number = log_.SeriesOf(row);
        // Each stamp is mixed into the hash of those before it, so the same rows in another order
        // give another identity.
        std::uint64_t identity = 0x9e3779b97f4a7c15ULL;
        while (row < rows && log_.SeriesOf(row) == number) {
            identity = Mix(identity ^ log_.StampOf(row));
            ++row;
        }
        s.last = row - 1;
        s.identity = Mix(identity ^ static_cast<std::uint64_t>(s.last - s.first + 1));
        if (const auto it = kept.find(s.identity); it != kept.end()) {
            Series& before = *it->second;
            // With two rows gone above it, a series at rows 10 to 14 now stands at 8 to 12: moved
            // is -2, and a rejection on row 12 goes to row 10.
            const int moved = s.first - before.first;
            s.report = std::move(before.report);
            s.rejections = std::move(before.rejections);
            s.report->name = std::to_string(number);  // a series before it may have gone
            if (moved != 0) {
                // The same rows further up or down: the same check, renamed.
                s.report->firstLine += moved;
                s.report->lastLine += moved;
                for (series::KeptInputs& input : s.report->inputs) {
                    input.line += moved;
                }
                for (auto& rejection : s.rejections) {
                    rejection.first += moved;
                }
            }
            // A report is moved out once only; a second series of the same identity has to be
            // checked itself.
            kept.erase(it);
        }
        found.push_back(std::move(s));
    }
    // Compared before series_ is replaced, and the sizes first, since std::equal is given no end
    // for the second list.
    const bool same = declinations == declinations_ && found.size() == series_.size() &&
                      std::equal(found.begin(), found.end(), series_.begin(), [](const Series& a, const Series& b) {
                          return a.first == b.first && a.last == b.last && a.identity == b.identity;
                      });
    declinations_ = declinations;
    series_ = std::move(found);
    if (!same) {
        // The signal waits for the next Refresh, so nothing is emitted from within the model's own
        // change signal.
        marksMoved_ = true;
        Schedule();
    }
}

// The report is handed to the series last: if anything throws before that, the series still counts
// as waiting.
void LogCheck::Check(Series& s) {
    auto report = std::make_shared<series::SeriesReport>(log_.ReportOfRows(s.first, s.last, declinations_));
    s.rejections.clear();
    const std::string separator = log_.DecimalSeparator().toStdString();
    for (std::size_t i = 0; i < report->points.size(); ++i) {
        const series::SeriesPoint& point = report->points[i];
        if (point.rejected) {
            const std::string note = series::RejectionNote(point.distance, separator, report->declinations);
            s.rejections.emplace_back(static_cast<int>(report->LineOf(i) - 1),
                                      QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size())));
        }
    }
    s.report = std::move(report);
}

bool LogCheck::Refresh(int budgetMs) {
    QElapsedTimer clock;
    clock.start();
    // The flag is cleared before the signal goes out, so a slot that calls Refresh does not send
    // it again.
    if (std::exchange(marksMoved_, false)) {
        emit checked(0, 0);
    }
    int first = 0, last = 0;
    bool done = true;
    for (int number = 1; number <= SeriesCount(); ++number) {
        Series& s = series_[static_cast<std::size_t>(number - 1)];
        if (s.report) {
            continue;
        }
        // The first > 0 test lets at least one series through on each call, so even a budget of 0
        // makes progress. The clock is read only between series: a long one can overrun the
        // budget.
        if (budgetMs >= 0 && first > 0 && clock.elapsed() >= budgetMs) {
            done = false;
            break;
        }
        Check(s);
        first = first == 0 ? number : first;
        last = number;
    }
    // Sent after the loop, when no reference into series_ is in use any more. The range may span
    // series that had their reports already: checking 2 and 5 sends 2 to 5.
    if (first > 0) {
        emit checked(first, last);
    }
    return done;
}

const LogCheck::Series* LogCheck::SeriesAt(int row) const {
    // Finds the first series that starts after row; the one before it is the candidate. With
    // series starting at 0, 5 and 9, row 7 finds the one at 9 and steps back to 5.
    const auto after = std::upper_bound(series_.begin(), series_.end(), row,
                                        [](int r, const Series& s) { return r < s.first; });
    if (after == series_.begin() || row > std::prev(after)->last) {
        return nullptr;
    }
    return &*std::prev(after);
}

int LogCheck::SeriesOfRow(int row) const {
    const Series* s = SeriesAt(row);
    return s != nullptr ? static_cast<int>(s - series_.data()) + 1 : 0;
}

std::pair<int, int> LogCheck::RowsOfSeries(int first, int last) const {
    if (first < 1 || last > SeriesCount() || first > last) {
        // An empty range, so a loop from first to last does nothing; the signal's 0 and 0 end up
        // here too.
        return {0, -1};
    }
    return {series_[static_cast<std::size_t>(first - 1)].first, series_[static_cast<std::size_t>(last - 1)].last};
}

const series::SeriesReport* LogCheck::Report(int number) const {
    if (number < 1 || number > SeriesCount()) {
        return nullptr;
    }
    // The series owns the report: the pointer must not be kept past a change of the log, which may
    // drop it.
    return series_[static_cast<std::size_t>(number - 1)].report.get();
}

QString LogCheck::RejectionOf(int row) const {
    const Series* s = SeriesAt(row);
    if (s == nullptr) {
        return {};
    }
    const auto it = std::lower_bound(s->rejections.begin(), s->rejections.end(), row,
                                     [](const std::pair<int, QString>& r, int wanted) { return r.first < wanted; });
    return it != s->rejections.end() && it->first == row ? it->second : QString();
}
