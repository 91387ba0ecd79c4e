/*
 * Serves the oriented samples to a Qt table view from one shared result that is not changed here.
 * SetResult swaps that result inside a model reset; cell queries then go through RowAt, which
 * checks the row, and through RunOf, which finds the run whose functions give the row's texts. The
 * display text, tool tips and alignment are built from these in data(). Without a result the table
 * has columns but no rows.
 */
#include "window/samples/SamplesModel.h"

namespace samples {

// The names stand in column order, so a column added to the constants needs its name at the same
// place here. A column out of range gives "", which spares headerData a check of its own.
const char* ColumnName(int column) {
    static const char* const names[kColumnCount] = {
        "site",          "sample",           "shadow angle",     "time",       "date",
        "place",         "magnetic azimuth", "dip",              "bedding",    "sun azimuth",
        "corrected azimuth", "sun - magnetic", "model declination", "oriented by", "messages"};
    return column >= 0 && column < kColumnCount ? names[column] : "";
}

}  // namespace samples

SamplesModel::SamplesModel(QObject* parent) : QAbstractTableModel(parent) {}

QString SamplesModel::DisturbedSign() { return QStringLiteral("\u26a0"); }

void SamplesModel::SetResult(std::shared_ptr<const samples::SamplesResult> result) {
    // The swap sits between begin and end so that views drop their indexes along with the old
    // rows. A null result is allowed and gives no rows.
    beginResetModel();
    result_ = std::move(result);
    endResetModel();
}

// The pointer leads into result_, so it holds only while that result is alive. Row -1, as an
// invalid index gives, returns null.
const samples::SampleRow* SamplesModel::RowAt(int row) const {
    if (!result_ || row < 0 || row >= static_cast<int>(result_->rows.size())) {
        return nullptr;
    }
    return &result_->rows[static_cast<std::size_t>(row)];
}

// Needs a non-null result_, which the callers have from a successful RowAt.
const samples::SamplesResult* SamplesModel::RunOf(const samples::SampleRow& r) const {
    // Of a result made of several runs, a row's texts are its own run's.
    const auto part = static_cast<std::size_t>(r.part);
    if (part < result_->parts.size() && result_->parts[part].own != nullptr) {
        return result_->parts[part].own.get();
    }
    return result_.get();
}

QString SamplesModel::Text(int row, int column) const {
    const samples::SampleRow* r = RowAt(row);
    if (r == nullptr || column < 0 || column >= samples::kColumnCount) {
        return {};
    }
    const samples::SamplesResult* run = RunOf(*r);
    // The run is asked by the row's own sample value, not by the table's row number, which counts
    // across all runs.
    return run->cellText ? run->cellText(r->sample, column) : QString();
}

QString SamplesModel::DisturbedNote(int row) const {
    const samples::SampleRow* r = RowAt(row);
    if (r == nullptr) {
        return {};
    }
    const samples::SamplesResult* run = RunOf(*r);
    return run->disturbedNote ? run->disturbedNote(r->sample) : QString();
}

int SamplesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !result_ ? 0 : static_cast<int>(result_->rows.size());
}

int SamplesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : samples::kColumnCount; }

QVariant SamplesModel::data(const QModelIndex& index, int role) const {
    const samples::SampleRow* row = RowAt(index.row());
    if (row == nullptr || index.column() < 0 || index.column() >= samples::kColumnCount) {
        return {};
    }
    const bool marked = row->disturbed && index.column() == samples::kSunLessMagnetic;
    switch (role) {
    case Qt::DisplayRole:
        // A disturbed compass is told by a sign, not by colour alone.
        return marked ? DisturbedSign() + QLatin1Char(' ') + Text(index.row(), index.column())
                      : Text(index.row(), index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        if (row->disturbed && (index.column() == samples::kSunLessMagnetic || index.column() == samples::kMagAzimuth)) {
            return QStringLiteral("Disturbed compass: ") + DisturbedNote(index.row());
        }
        if (index.column() == samples::kMessages) {
            const QString messages = Text(index.row(), index.column());
            return messages.isEmpty() ? QVariant() : QVariant(messages);
        }
        return {};
    case Qt::TextAlignmentRole:
        // The range test counts on the order of the column constants; place and bedding lie inside
        // it and are left to the default alignment.
        if (index.column() >= samples::kShadowAngle && index.column() <= samples::kModelDeclination &&
            index.column() != samples::kPlace && index.column() != samples::kBedding) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return {};
    default:
        return {};
    }
}

QVariant SamplesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return QString::fromLatin1(samples::ColumnName(section));
    }
    // Rows are numbered from one: section 0 shows 1.
    return section + 1;
}
