#pragma once
// The picture of a series as umbrant-series --plot draws it, scaled to
// the space it has (its width and height kept in proportion), drawn when
// it is painted.

#include "plot/SeriesPlot.h"

#include <QWidget>

#include <optional>

class PlotView : public QWidget {
    Q_OBJECT

public:
    explicit PlotView(QWidget* parent = nullptr);

    // The picture of report, or none.
    void Show(const series::SeriesReport* report);
    bool HasPicture() const { return panel_.has_value(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<series::PlotSeries> panel_;
};
