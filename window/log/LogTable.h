#pragma once
// The log's table: the rows with their rejected readings marked by more
// than colour (a sign by the row's number, a tooltip that a screen reader
// reads), edits of the comment and compass cells handed to the editor, and
// the log's keys.

#include <QIdentityProxyModel>
#include <QTableView>

class LogCheck;
class ReadingLog;

// The log as the table shows it: ReadingLog's cells, with the check's
// marks; an edit is asked of the editor, which journals it first.
class LogMarks : public QIdentityProxyModel {
    Q_OBJECT

public:
    LogMarks(ReadingLog& log, const LogCheck& check, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The check of rows first to last changed: their marks are drawn again.
    void Remark(int first, int last);

signals:
    void editAsked(int row, int column, const QString& value);

private:
    const LogCheck& check_;
};

class LogTable : public QTableView {
    Q_OBJECT

public:
    explicit LogTable(QWidget* parent = nullptr);

    // Rows selected, in order; none when nothing is.
    std::vector<int> SelectedRows() const;

signals:
    void copyRows();     // Ctrl+C
    void copySummary();  // Ctrl+Shift+C
    void deleteRows();   // Delete
    void undo();         // Ctrl+Z
    void redo();         // Ctrl+Shift+Z (and Ctrl+Y)

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
