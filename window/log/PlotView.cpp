/*
 * Draws one series as a picture that follows the widget's size. Show turns a report into a panel
 * and keeps it, so the report need not outlive the call; painting later reads the panel alone.
 * Without a panel nothing is drawn.
 */
#include "window/log/PlotView.h"

#include <QPainter>

#include <algorithm>

PlotView::PlotView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PlotView"));
    setAccessibleName(QStringLiteral("Picture of the series"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PlotView::Show(const series::SeriesReport* report) {
    panel_.reset();
    if (report != nullptr && !report->points.empty()) {
        panel_ = series::PlotSeriesOf(*report);
    }
    setAccessibleDescription(panel_ ? QString::fromStdString(panel_->title) : QString());
    update();
}

QSize PlotView::sizeHint() const { return {series::kPlotWidth / 2, series::kPlotPanelHeight / 2}; }

int PlotView::heightForWidth(int width) const {
    // Multiplied before dividing, since the integer quotient of the two sizes would lose the
    // proportion.
    return width * series::kPlotPanelHeight / series::kPlotWidth;
}

void PlotView::paintEvent(QPaintEvent*) {
    if (!panel_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio wins so that the whole panel fits: at half the plot's width and its full
    // height the scale is 0.5.
    const double scale = std::min(static_cast<double>(width()) / series::kPlotWidth,
                                  static_cast<double>(height()) / series::kPlotPanelHeight);
    painter.scale(scale, scale);
    series::DrawPlot(painter, {*panel_});
}
