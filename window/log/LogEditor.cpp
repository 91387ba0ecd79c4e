#include "window/log/LogEditor.h"

#include "window/log/LogChanges.h"

#include <QUndoCommand>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

namespace {

// The journal's mark of a save: the changes before it are in a file.
constexpr char kSaved[] = "saved";

using Records = std::vector<QStringList>;

}  // namespace

// A change that can be taken back: made and taken back as records of the
// journal, so the log after a crash is the log the person saw.
class JournalledChange : public QUndoCommand {
public:
    using Records = std::vector<QStringList>;
    JournalledChange(LogEditor& editor, QString text, std::function<Records()> redo, std::function<Records()> undo)
        : QUndoCommand(std::move(text)), editor_(editor), redo_(std::move(redo)), undo_(std::move(undo)) {}

    void redo() override { editor_.Record(redo_()); }
    void undo() override { editor_.Record(undo_()); }

private:
    LogEditor& editor_;
    std::function<Records()> redo_, undo_;
};

// The rows of an opened file joining the log: the first time with the rows
// reduced already and their journal line made off the interface thread.
// Taken back, the rows wait here, as the log kept them, to join it again.
class FileRowsChange : public QUndoCommand {
public:
    FileRowsChange(LogEditor& editor, LogFileRows file)
        : QUndoCommand(QStringLiteral("open a file")), editor_(editor), rows_(std::move(file.rows)),
          pool_(std::move(file.pool)), line_(std::move(file.journalLine)), at_(editor.Log().rowCount()),
          count_(static_cast<int>(rows_.size())) {}

    void redo() override {
        const TextPool& pool = ownPool_ ? pool_ : editor_.log_.Pool();
        const QByteArray line = line_.isEmpty() ? logchanges::FileRowsLine(rows_, pool) : std::exchange(line_, {});
        editor_.RecordLine(line, [this, &pool] { editor_.log_.AppendStored(std::exchange(rows_, {}), pool); });
        if (ownPool_) {
            ownPool_ = false;  // the rows' texts are the log's now
            pool_ = TextPool();
        }
    }
    void undo() override {
        rows_ = editor_.log_.StoredRange(at_, count_);
        std::vector<int> added;
        for (int i = 0; i < count_; ++i) {
            added.push_back(at_ + i);
        }
        editor_.Record({logchanges::Taken(added)});
    }

private:
    LogEditor& editor_;
    std::vector<StoredRow> rows_;  // while they are not in the log
    TextPool pool_;                // their texts until they first join it
    bool ownPool_ = true;
    QByteArray line_;              // until it is first written
    int at_, count_;
};

LogEditor::LogEditor(const convert::FormatSettings& format, QObject* parent)
    : QObject(parent), log_(format) {}

bool LogEditor::OpenJournal(const QString& folder) {
    QString error;
    journalOk_ = journal_.Open(folder, error);
    if (!journalOk_) {
        emit journalProblem(QStringLiteral("the log is not kept on the disk (") + folder + QStringLiteral("): ") + error);
        return false;
    }
    // Changes after the last save are unsaved still.
    const std::vector<QStringList>& records = journal_.Recovered();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i] == QStringList{QString::fromLatin1(kSaved)}) {
            recoveredUnsaved_ = false;
            continue;
        }
        bool applied = false;
        try {
            applied = logchanges::Apply(log_, records[i]);
        } catch (const std::exception&) {
            applied = false;  // no memory for it, say: the same as a record that does not fit
        }
        if (!applied) {
            SetJournalAside(static_cast<int>(i) + 1);
            return journalOk_;
        }
        recoveredUnsaved_ = true;
    }
    journal_.DropRecovered();  // replayed: no longer needed
    if (!journal_.RecoveryNote().isEmpty()) {
        emit journalProblem(journal_.RecoveryNote());
    }
    return true;
}

void LogEditor::SetJournalAside(int line) {
    QString keptAs, error;
    recoveredUnsaved_ = recoveredUnsaved_ || log_.rowCount() > 0;
    if (!journal_.SetAside(keptAs, error)) {
        SayJournalFailed(error);
        return;
    }
    emit journalProblem(QStringLiteral("the journal's line %1 does not fit the log it was written for: the log is as it "
                                       "was before that change, and the journal is kept as %2")
                            .arg(line)
                            .arg(keptAs));
    // The new journal begins with the log as it stands.
    if (!journal_.Append(SnapshotRecords(), error)) {
        SayJournalFailed(error);
    }
}

std::vector<QStringList> LogEditor::SnapshotRecords() const {
    std::vector<QStringList> records;
    std::vector<LogRow> fileRows;  // a run of a file's rows, one record
    const auto endFileRows = [&] {
        if (!fileRows.empty()) {
            records.push_back(logchanges::FileRows(std::exchange(fileRows, {})));
        }
    };
    for (int i = 0; i < log_.rowCount(); ++i) {
        const LogRow r = log_.RowInputs(i);
        if (r.fromFile) {
            fileRows.push_back(r);
            continue;
        }
        endFileRows();
        records.push_back(logchanges::Added(r.inputs, r.newSeries));
        if (!r.comment.isEmpty()) {
            records.push_back(logchanges::Edited(i, ReadingLog::Comment, r.comment));
        }
        if (!r.compass.isEmpty()) {
            records.push_back(logchanges::Edited(i, ReadingLog::Compass, r.compass));
        }
    }
    endFileRows();
    if (log_.NewSeriesNext()) {
        records.push_back(logchanges::NewSeries(true));
    }
    return records;
}

void LogEditor::SayJournalFailed(const QString& error) {
    journalOk_ = false;
    emit journalProblem(QStringLiteral("the log can no longer be kept on the disk: ") + error);
}

void LogEditor::RecordLine(const QByteArray& line, const std::function<void()>& made) {
    QString error;
    if (journalOk_ && !journal_.AppendLine(line, error)) {
        SayJournalFailed(error);
    }
    made();
}

void LogEditor::Record(const std::vector<QStringList>& records) {
    QString error;
    if (journalOk_ && !journal_.Append(records, error)) {
        SayJournalFailed(error);
    }
    for (const QStringList& record : records) {
        logchanges::Apply(log_, record);
    }
}

void LogEditor::AddRow(const LogInputs& inputs) {
    const int at = log_.rowCount();
    const bool newSeries = log_.NewSeriesNext();
    undo_.push(new JournalledChange(
        *this, QStringLiteral("add a row"), [inputs, newSeries] { return Records{logchanges::Added(inputs, newSeries)}; },
        [at, newSeries] {
            // The row goes, and the mark it took comes back.
            Records records{logchanges::Taken({at})};
            if (newSeries) {
                records.push_back(logchanges::NewSeries(true));
            }
            return records;
        }));
}

void LogEditor::AddFileRows(LogFileRows file) {
    if (!file.rows.empty()) {
        undo_.push(new FileRowsChange(*this, std::move(file)));
    }
}

bool LogEditor::StartNewSeries() {
    if (log_.NewSeriesNext()) {
        return false;  // marked already
    }
    undo_.push(new JournalledChange(
        *this, QStringLiteral("new series"), [] { return Records{logchanges::NewSeries(true)}; },
        [] { return Records{logchanges::NewSeries(false)}; }));
    return true;
}

void LogEditor::EditCell(int row, int column, const QString& value) {
    if (row < 0 || row >= log_.rowCount() || (column != ReadingLog::Comment && column != ReadingLog::Compass)) {
        return;
    }
    const QString before = log_.data(log_.index(row, column)).toString();
    if (before == value) {
        return;
    }
    undo_.push(new JournalledChange(
        *this, QStringLiteral("edit a cell"), [=] { return Records{logchanges::Edited(row, column, value)}; },
        [=] { return Records{logchanges::Edited(row, column, before)}; }));
}

void LogEditor::DeleteRows(const std::vector<int>& rows) {
    auto kept = std::make_shared<std::vector<std::pair<int, LogRow>>>();
    std::vector<int> taken;  // exactly the rows there are, each once, in order
    std::vector<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const int row : sorted) {
        if (row >= 0 && row < log_.rowCount()) {
            kept->emplace_back(row, log_.RowInputs(row));
            taken.push_back(row);
        }
    }
    if (kept->empty()) {
        return;
    }
    // A deleted row that began a series gives its mark to the row that
    // follows it in that series, or to the next reading when none follows:
    // the rows after it stay a series of their own.
    std::vector<int> marked;  // rows, as numbered after the deletion, that take a mark
    bool markNext = false;
    for (std::size_t end = taken.size(); end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && taken[begin - 1] == taken[begin] - 1) {
            --begin;
        }
        const int first = taken[begin], last = taken[end - 1], after = last + 1;
        bool begun = false;  // the series going on past the run began within it
        for (int row = first; row <= last; ++row) {
            begun = begun || (log_.BeginsSeries(row) && log_.SeriesOf(row) == log_.SeriesOf(last));
        }
        if (begun && after < log_.rowCount() && log_.SeriesOf(after) == log_.SeriesOf(last) &&
            !log_.BeginsSeries(after)) {
            marked.push_back(after - static_cast<int>(begin + (last - first + 1)));
        } else if (begun && after == log_.rowCount() && !log_.NewSeriesNext()) {
            markNext = true;
        }
        end = begin;
    }
    undo_.push(new JournalledChange(
        *this, QStringLiteral("delete rows"),
        [taken, marked, markNext] {
            Records records{logchanges::Taken(taken)};
            for (const int row : marked) {
                records.push_back(logchanges::Marked(row, true));
            }
            if (markNext) {
                records.push_back(logchanges::NewSeries(true));
            }
            return records;
        },
        [kept, marked, markNext] {
            Records records;
            for (const int row : marked) {
                records.push_back(logchanges::Marked(row, false));
            }
            if (markNext) {
                records.push_back(logchanges::NewSeries(false));
            }
            records.push_back(logchanges::PutBack(*kept));
            return records;
        }));
}

void LogEditor::MarkSaved() {
    undo_.setClean();
    recoveredUnsaved_ = false;
    if (!journalOk_) {
        return;
    }
    // The journal begun again: the rows the log keeps, as added rows.
    std::vector<QStringList> records = SnapshotRecords();
    records.push_back({QString::fromLatin1(kSaved)});
    QString error;
    if (!journal_.Clear(error) || !journal_.Append(records, error)) {
        SayJournalFailed(error);
    }
}
