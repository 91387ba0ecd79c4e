#pragma once
// The series check of the log, kept up to date as rows come and go: each
// series checked as umbrant-series --summary checks it, the rest in slices
// so that the window stays responsive.
//
// The series are found again from the log's own numbering after every
// change (a pass over integers); nothing here keeps row indices to patch.
// A checked series keeps its report while its rows are the same rows (by
// their stamps) checked the same way, wherever they have moved: only a
// series whose rows changed waits to be checked again.

#include "check/SeriesCheck.h"
#include "window/log/ReadingLog.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class LogCheck : public QObject {
    Q_OBJECT

public:
    explicit LogCheck(ReadingLog& log, QObject* parent = nullptr);

    // Checks the series waiting for it until budgetMs have passed (all of
    // them when negative); true when none waits.
    bool Refresh(int budgetMs = -1);

    int SeriesCount() const { return static_cast<int>(series_.size()); }
    // Series number (from 1) of a row, and the report of a series once it
    // is checked (nullptr while it waits).
    int SeriesOfRow(int row) const;
    // The rows of series first to last (numbers from 1): first and last row.
    std::pair<int, int> RowsOfSeries(int first, int last) const;
    const series::SeriesReport* Report(int series) const;
    // "rejected: 5.1 degrees from the series" (or the compass's), as
    // umbrant-series notes a rejected reading; empty for other rows.
    QString RejectionOf(int row) const;

signals:
    // Reports changed: series first to last (numbers from 1); 0 and 0
    // when the series were found again and any row's mark may have moved.
    void checked(int first, int last);

private:
    // A series' rows, known by where they stand and by their stamps.
    struct Series {
        int first = 0, last = 0;
        std::uint64_t identity = 0;  // of its rows' stamps, in order
        std::shared_ptr<series::SeriesReport> report;  // null while it waits
        std::vector<std::pair<int, QString>> rejections;  // rows (ascending) and notes
    };

    void Find();  // the series from the log's numbering, reports kept where their rows are
    void Check(Series& series);
    void Schedule();
    const Series* SeriesAt(int row) const;

    ReadingLog& log_;
    std::vector<Series> series_;
    bool declinations_ = false;
    bool marksMoved_ = false;  // said on the next refresh
    QTimer timer_;
};
