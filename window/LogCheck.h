#pragma once
// The series check of the log, kept up to date as rows come and go: each
// series checked as umbrant-series --summary checks it, a series checked
// again only when its rows changed (a new row checks its own series
// alone), the rest in slices so that the window stays responsive.

#include "check/SeriesCheck.h"
#include "window/ReadingLog.h"

#include <QObject>
#include <QTimer>

#include <optional>
#include <vector>

class LogCheck : public QObject {
    Q_OBJECT

public:
    explicit LogCheck(ReadingLog& log, QObject* parent = nullptr);

    // Checks the series waiting for it until budgetMs have passed (all of
    // them when negative); true when none waits.
    bool Refresh(int budgetMs = -1);

    int SeriesCount() const { return static_cast<int>(ranges_.size()); }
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
    // when the series were found again and none is checked yet.
    void checked(int first, int last);

private:
    void RowsAppended(int first, int last);
    void Invalidate();  // the series to be found and checked again, soon
    void Rebuild();     // now
    void Check(int series);
    void Schedule();

    ReadingLog& log_;
    struct Range {
        int first = 0, last = 0;
    };
    std::vector<Range> ranges_;
    std::vector<std::optional<series::SeriesReport>> reports_;
    std::vector<QString> rejections_;  // by row
    bool declinations_ = false;
    bool rebuild_ = false;
    QTimer timer_;
};
