#pragma once
// The journal of the window's log: a write-ahead file of one line per
// change (a row, an edit, a deletion, a restore), each written and flushed
// to the disk before the change shows, so that a window killed, crashed or
// cut off by a power loss comes back with its log as it was. Each line is
// its fields, tab-separated with tabs, line breaks and backslashes escaped,
// then a CRC-16 of them: a line cut off or torn ends the reading there.
//
// Journals live in $XDG_STATE_HOME/umbrant (~/.local/state/umbrant), one a
// window, each held with an exclusive lock while its window lives: a new
// window takes over a journal that no living window holds (one left by a
// window that died), and two windows never share one.

#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

class LogJournal {
public:
    LogJournal() = default;
    ~LogJournal();  // the lock goes; the file stays for the next window
    LogJournal(const LogJournal&) = delete;
    LogJournal& operator=(const LogJournal&) = delete;

    // $XDG_STATE_HOME/umbrant, or ~/.local/state/umbrant when it is unset
    // or not an absolute path.
    static QString DefaultFolder();

    // Opens this window's journal in folder (made when missing, private to
    // the user): the oldest journal there that no living window holds, else
    // a new one. False, with the reason in error, when none can be opened
    // or made; the window then goes on without one.
    bool Open(const QString& folder, QString& error);
    bool IsOpen() const { return fd_ >= 0; }
    QString Path() const { return path_; }

    // The records the journal held when opened, in order, up to the first
    // line that does not read; what was dropped is said in RecoveryNote.
    const std::vector<QStringList>& Recovered() const { return recovered_; }
    void DropRecovered() { recovered_ = {}; }
    // Empty, or "the journal's line 12 was cut off: the log is as it was
    // before that change".
    QString RecoveryNote() const { return note_; }

    // Appends one record, written and flushed to the disk before it
    // returns. False with the reason (a full disk, a read-only home).
    bool Append(const QStringList& fields, QString& error);
    // Several records, flushed once.
    bool Append(const std::vector<QStringList>& records, QString& error);
    // A record made into its line already (LineOf), as for a file of many
    // rows, whose line is made off the interface thread.
    bool AppendLine(QByteArrayView line, QString& error);

    // Starts the journal again from nothing, as after the log was saved or
    // discarded; keeps the lock.
    bool Clear(QString& error);

    // The journal removed (its window closes with nothing left to keep).
    void Remove();

    // The journal renamed so that no window takes it over again
    // ("unreadable-journal-....log" beside it, its path in keptAs) and a
    // new, empty one begun in its place. False, with the reason in error,
    // when it cannot be renamed or the new one cannot be made (the journal
    // is then closed).
    bool SetAside(QString& keptAs, QString& error);

    // The line of a record and back (for tests and the reader): nothing for
    // a line that does not read.
    static QByteArray LineOf(const QStringList& fields);

    // A record's line made field by field, for a record of many fields (a
    // file's rows) that is never held as a list.
    class LineBuilder {
    public:
        void Field(const QString& field);
        QByteArray Finish();  // the checksum and the line end added

    private:
        QByteArray line_;
    };
    static std::optional<QStringList> RecordOf(QByteArrayView line);

private:
    bool ReadBack(QString& error);
    bool Create(const QString& folder, QString& error);  // a new journal of this window

    int fd_ = -1;
    QString path_;
    std::vector<QStringList> recovered_;
    QString note_;
};
