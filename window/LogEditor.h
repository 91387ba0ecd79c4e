#pragma once
// Every change of the window's log, journalled before it shows and taken
// back and made again by the undo stack: a row for each answer, a comment
// or compass cell, rows deleted (Delete, Ctrl+Z brings them back,
// Ctrl+Shift+Z deletes them again), a new series. Opened, it takes over the
// journal of a window that died and makes its log again.

#include "window/LogJournal.h"
#include "window/ReadingLog.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <memory>

class LogEditor : public QObject {
    Q_OBJECT

public:
    LogEditor(const convert::FormatSettings& format, QObject* parent = nullptr);

    // The journal in folder (LogJournal::DefaultFolder() for the window):
    // the log made again from what it holds. False when there is none to
    // write: the log goes on without, and journalProblem says why.
    bool OpenJournal(const QString& folder);

    ReadingLog& Log() { return log_; }
    const ReadingLog& Log() const { return log_; }
    QUndoStack& UndoStack() { return undo_; }
    LogJournal& Journal() { return journal_; }

    void AddRow(const LogInputs& inputs);
    void StartNewSeries();
    void EditCell(int row, int column, const QString& value);
    void DeleteRows(const std::vector<int>& rows);
    // The rows of an opened file (reduced already, the first beginning a
    // series) at the end, with the journal's line of them (RowsOfFile).
    void AddFileRows(std::vector<LogRow> rows, const QByteArray& journalLine);

    // Whether rows were added or changed since the log was last saved.
    bool Unsaved() const { return recoveredUnsaved_ || !undo_.isClean(); }
    // The log saved (or discarded): nothing unsaved, the journal begun again
    // with the rows the log keeps.
    void MarkSaved();

signals:
    // The journal could not be written: the change shows all the same.
    void journalProblem(const QString& text);

private:
    friend class JournalledChange;
    friend class FileRowsChange;
    // Writes record to the journal, then makes the change: made, when
    // given, else the record applied to the log.
    void Record(const QStringList& record, const std::function<void()>& made = {});
    // The same for a record made into its journal line already.
    void RecordLine(const QByteArray& line, const std::function<void()>& made);
    void SayJournalFailed(const QString& error);

    ReadingLog log_;
    LogJournal journal_;
    QUndoStack undo_;
    bool journalOk_ = false;
    bool recoveredUnsaved_ = false;  // the journal held changes after its last save
};
