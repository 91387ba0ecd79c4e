#pragma once
// The changes of the window's log as lines of its journal, and the log
// made again from them: a row added, a comment or compass cell edited,
// rows deleted and put back, a new series begun. Every change is one
// self-contained record, so the log after any prefix of the journal is the
// log as it was after that change.

#include "window/log/ReadingLog.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace logchanges {

// A row added: it begins a series of its own when newSeries.
QStringList Added(const LogInputs& inputs, bool newSeries);
// The mark that the next row begins a new series, set or taken away.
QStringList NewSeries(bool next = true);
// The mark that a row begins a series, set or taken away.
QStringList Marked(int row, bool begins);
QStringList Edited(int row, int column, const QString& value);
QStringList Taken(const std::vector<int>& rows);
QStringList PutBack(const std::vector<std::pair<int, LogRow>>& rows);
// Rows of an opened file joined at the end of the log.
QStringList FileRows(const std::vector<LogRow>& rows);
// The same record's journal line, of rows kept with their texts in pool.
QByteArray FileRowsLine(const std::vector<StoredRow>& rows, const TextPool& pool);

// Makes the change of record in log; false for a record that is none of
// these or does not fit the log (the log is then as it was). Records of
// older journals read as they were written: an added row of eight fields
// takes the log's mark, a restore of twelve fields a row without its file.
bool Apply(ReadingLog& log, const QStringList& record);

}  // namespace logchanges
