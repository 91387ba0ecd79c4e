#pragma once
// The samples of the open notebooks and sheets as a table: one row per
// sample, grouped by site. A new result replaces the rows in one reset, so
// a view never holds an index into rows that are gone.

#include "window/samples/SamplesData.h"

#include <QAbstractTableModel>

#include <memory>

class SamplesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SamplesModel(QObject* parent = nullptr);

    void SetResult(std::shared_ptr<const samples::SamplesResult> result);
    const std::shared_ptr<const samples::SamplesResult>& Result() const { return result_; }
    const samples::SampleRow* RowAt(int row) const;
    // The text of a cell as read and oriented (without the disturbed sign),
    // and why a row's compass is disturbed; empty outside the rows.
    QString Text(int row, int column) const;
    QString DisturbedNote(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The sign a disturbed compass's row carries before its sun less magnetic.
    static QString DisturbedSign();

private:
    // The run whose result holds a row's texts.
    const samples::SamplesResult* RunOf(const samples::SampleRow& row) const;
    std::shared_ptr<const samples::SamplesResult> result_;
};
