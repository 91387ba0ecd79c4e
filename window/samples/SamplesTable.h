#pragma once
// The samples table: its keys for copying, and the rows chosen.

#include <QTableView>

#include <vector>

class SamplesTable : public QTableView {
    Q_OBJECT

public:
    explicit SamplesTable(QWidget* parent = nullptr);

    // The rows of the selected cells, in order; empty when none is selected.
    std::vector<int> SelectedRows() const;

signals:
    void copyRows();     // Ctrl+C
    void copySummary();  // Ctrl+Shift+C

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
