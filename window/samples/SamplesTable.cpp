/*
 * Sets up a read-only table that selects whole rows and whose copy keys only raise signals,
 * leaving the copying to whoever connects to them.
 */
#include "window/samples/SamplesTable.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

SamplesTable::SamplesTable(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("SamplesTable"));
    setAccessibleName(QStringLiteral("Samples"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);  // Tab leaves the table for the options
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    // Every row one line high: no row of thousands is measured for its height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

// Three selected cells of row 4 give the number 4 three times; sorting puts equal numbers side by
// side so that unique can leave one. Before a model is set there is no selection model, hence the
// early return.
std::vector<int> SamplesTable::SelectedRows() const {
    std::vector<int> rows;
    if (selectionModel() == nullptr) {
        return rows;
    }
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void SamplesTable::keyPressEvent(QKeyEvent* event) {
    const auto chord = event->keyCombination();
    if (chord == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C)) {
        emit copySummary();
    } else if (event->matches(QKeySequence::Copy)) {
        emit copyRows();
    } else {
        QTableView::keyPressEvent(event);
        // Returns before accept(), so that the base class's decision on a key not handled here
        // stands.
        return;
    }
    event->accept();
}
