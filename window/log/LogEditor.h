#pragma once
// Every change of the window's log, journalled before it shows and taken
// back and made again by the undo stack: a row for each answer, a comment
// or compass cell, rows deleted (Delete, Ctrl+Z brings them back,
// Ctrl+Shift+Z deletes them again), a new series. Opened, it takes over the
// journal of a window that died and makes its log again.

#include "window/log/LogFileRows.h"
#include "window/log/LogJournal.h"
#include "window/log/ReadingLog.h"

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

    // A row for an answer; it begins a series when the mark is set.
    void AddRow(const LogInputs& inputs);
    // The next row begins a series (Ctrl+N): a change that can be undone;
    // false when the mark was set already.
    bool StartNewSeries();
    void EditCell(int row, int column, const QString& value);
    void DeleteRows(const std::vector<int>& rows);
    // The rows of an opened file (reduced already, the first beginning a
    // series) at the end, with the journal's line of them (RowsOfFile).
    void AddFileRows(LogFileRows file);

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
    // Writes records to the journal (flushed once), then applies them.
    void Record(const std::vector<QStringList>& records);
    // Writes a record made into its journal line already, then makes the change.
    void RecordLine(const QByteArray& line, const std::function<void()>& made);
    void SayJournalFailed(const QString& error);
    // A journal record (line) that does not fit: the journal kept aside, a
    // new one begun with the log as it stands.
    void SetJournalAside(int line);
    // The log as records that make it again from nothing.
    std::vector<QStringList> SnapshotRecords() const;

    ReadingLog log_;
    LogJournal journal_;
    QUndoStack undo_;
    bool journalOk_ = false;
    bool recoveredUnsaved_ = false;  // the journal held changes after its last save
};
