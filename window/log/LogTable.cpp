/*
 * Shows the log in a table and turns edits and keys into signals, changing no row itself. LogMarks
 * sits between ReadingLog and the view: it asks the check for a row's rejection text, lays the
 * marks over a rejected row and leaves the other requests to the log. An edit leaves as editAsked
 * instead of going down to the log. The proxy keeps no copy of the check's results and cannot
 * notice that they changed, so Remark has to be called after each check.
 */
#include "window/log/LogTable.h"

#include "window/log/LogCheck.h"
#include "window/log/ReadingLog.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QStyle>

#include <algorithm>

namespace {

// The mark of a rejected reading beside its row's number.
const QString kRejectedSign = QStringLiteral(" \u2717");  // a ballot X

}  // namespace

LogMarks::LogMarks(ReadingLog& log, const LogCheck& check, QObject* parent)
    : QIdentityProxyModel(parent), check_(check) {
    setSourceModel(&log);
}

QVariant LogMarks::data(const QModelIndex& index, int role) const {
    const QString rejection = index.isValid() ? check_.RejectionOf(index.row()) : QString();
    if (!rejection.isEmpty()) {
        switch (role) {
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return rejection;
        case Qt::FontRole: {
            QFont font;
            font.setItalic(true);
            // The whole row turns italic, but the line goes through the y and declination cells
            // alone, so the inputs stay easy to read.
            font.setStrikeOut(index.column() == ReadingLog::Y || index.column() == ReadingLog::Declination);
            return font;
        }
        case Qt::BackgroundRole:
            return QApplication::palette().color(QPalette::ToolTipBase);
        case Qt::DecorationRole:
            if (index.column() == ReadingLog::Y) {
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            }
            break;
        default:
            break;
        }
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant LogMarks::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && !check_.RejectionOf(section).isEmpty()) {
        if (role == Qt::DisplayRole) {
            return QString::number(section + 1) + kRejectedSign;
        }
        if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
            return check_.RejectionOf(section);
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

bool LogMarks::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    // True means that the edit was passed on, not that it was stored. The cell shows the new text
    // once the log itself has changed and said so.
    emit editAsked(index.row(), index.column(), value.toString());
    return true;
}

void LogMarks::Remark(int first, int last) {
    // The rows may have become fewer since the check, so the end is cut to the last row. In an
    // empty log that is -1 and nothing is said.
    last = std::min(last, rowCount() - 1);
    if (first <= last) {
        emit dataChanged(index(first, 0), index(last, columnCount() - 1),
                         {Qt::ToolTipRole, Qt::FontRole, Qt::BackgroundRole, Qt::DecorationRole});
        emit headerDataChanged(Qt::Vertical, first, last);
    }
}

LogTable::LogTable(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("LogTable"));
    setAccessibleName(QStringLiteral("Log of readings"));
    // Outside the form's Tab order: F6 comes here, and Tab leaves.
    setFocusPolicy(Qt::ClickFocus);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // fast with many rows
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
}

std::vector<int> LogTable::SelectedRows() const {
    std::vector<int> rows;
    if (selectionModel() == nullptr) {
        return rows;
    }
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // Qt promises no order for the selected rows, while callers are told to expect them ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LogTable::keyPressEvent(QKeyEvent* event) {
    const auto chord = event->keyCombination();
    const bool shiftCopy = chord == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C);
    if (shiftCopy) {
        emit copySummary();
    } else if (event->matches(QKeySequence::Copy)) {
        emit copyRows();
    } else if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Backspace) {
        emit deleteRows();
    } else if (event->matches(QKeySequence::Undo)) {
        emit undo();
    } else if (event->matches(QKeySequence::Redo)) {
        emit redo();
    } else {
        // Keys without a meaning here, among them those that start an edit, are the view's. The
        // early return leaves it to the view whether the event counts as accepted.
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}
