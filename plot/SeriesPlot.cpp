/*
 * Turns series reports into pictures in two stages. PlotSeriesOf copies what a panel needs out of
 * a report, unwraps the angles about one centre so that plain minima, maxima and differences work
 * on them, and thins a long series to columns of time. Draw then gives each series a panel,
 * working in fixed picture pixels, whether the painter is a caller's own (DrawPlot) or one on an
 * SVG or PNG in memory (RenderPlot). DrawPanel settles the ranges before anything that is placed
 * by them, and draws the data last, over the grid.
 */
#include "plot/SeriesPlot.h"

#include "check/CircularStats.h"
#include "check/SeriesSummary.h"
#include "series/SafeText.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace series {
namespace {

// Left, top, right, bottom. The top holds the title, the figures and the legend, the left and
// bottom the tick labels and axis names; a panel of 900 by 340 leaves a plot area of 790 by 220.
constexpr QMargins kPlotMargins(86, 70, 24, 50);  // around the plot area of a panel

const QColor kUsedColour(0x1f, 0x4e, 0x9a);
const QColor kRejectedColour(0xc0, 0x1c, 0x28);
const QColor kMeanColour(0x26, 0x7a, 0x3a);
// The fourth value is the alpha: the grid under the band shows through.
const QColor kBandColour(0x26, 0x7a, 0x3a, 0x30);
const QColor kSuggestionColour(0xa0, 0x50, 0x00);
const QColor kModelColour(0x6a, 0x3d, 0x9a);
const QColor kGridColour(0xdd, 0xdd, 0xdd);

// Sized in pixels, not points, so that the text keeps its proportion to the fixed pixel layout
// whatever the resolution of the device.
QFont PlotFont(int pixels, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("sans-serif")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A step of 1, 2 or 5 times a power of ten giving about `ticks` ticks.
double NiceStep(double span, int ticks) {
    // Span must be above zero, for its logarithm is taken. A span of 2.3 with 6 ticks gives raw
    // 0.383 and power 0.1; 0.1 and 0.2 are too small, so the step is 0.5.
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0}) {
        if (raw <= m * power) {
            return m * power;
        }
    }
    // Raw lies above 5 times the power, as 0.7 does with power 0.1: the step is 1.
    return 10.0 * power;
}

// A step in hours that falls on whole minutes: 5, 10, 15, 30 minutes, or
// hours; about eight ticks however long the series.
double HourStep(double spanHours) {
    for (const double minutes : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 180.0, 360.0, 720.0}) {
        // The first step that cuts the span into at most eight parts: 3 hours are 12 parts of 15
        // minutes but 6 of 30, so the step is 0.5 hour.
        if (spanHours * 60.0 / minutes <= 8.0) {
            return minutes / 60.0;
        }
    }
    // Only spans over 96 hours come here; 100 hours give a raw step of 12.5 and so one of 20
    // hours.
    return std::max(12.0, NiceStep(spanHours, 8));
}

// Hours are not wrapped at 24, so a series past midnight reads on: 25.5 gives 25:30.
QString ClockText(double hours) {
    const long minutes = std::lround(hours * 60.0);
    // Rounds down for negative times too, which keeps the minutes from 0 to 59: -30 minutes give
    // hour -1 and minute 30.
    const long h = minutes >= 0 ? minutes / 60 : -((-minutes + 59) / 60);
    return QStringLiteral("%1:%2").arg(h).arg(minutes - h * 60, 2, 10, QLatin1Char('0'));
}

int DecimalsForStep(double step) {
    // A step of 0.05 gives 1.3 and so 2 decimals; steps of 1 and more are held at 0. The 1e-9
    // keeps a rounding error in the logarithm of 0.1 from asking for a second decimal.
    return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
}

void DrawCross(QPainter& painter, QPointF p, double r) {
    painter.drawLine(p + QPointF(-r, -r), p + QPointF(r, r));
    painter.drawLine(p + QPointF(-r, r), p + QPointF(r, -r));
}

void DrawLegend(QPainter& painter, const QRectF& plot, bool declinations, bool model) {
    painter.setFont(PlotFont(12));
    const double y = plot.top() - 9;
    // The entries run rightwards from here, so the start must leave room for their summed widths;
    // the model's entry needs 72 pixels more. An entry made wider moves those after it towards the
    // right edge.
    double x = plot.right() - (model ? 390 : 318);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kUsedColour);
    painter.drawEllipse(QPointF(x, y - 4), 3.5, 3.5);
    // Text is drawn with the pen, so it has to be set again after the NoPen of the dot.
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x + 8, y), QStringLiteral("used"));
    x += 52;
    painter.setPen(QPen(kRejectedColour, 2));
    DrawCross(painter, QPointF(x, y - 4), 4.5);
    painter.setPen(Qt::black);
    // A rejected declination is a disturbed compass reading.
    painter.drawText(QPointF(x + 9, y), declinations ? QStringLiteral("disturbed") : QStringLiteral("rejected"));
    x += 80;
    painter.setPen(QPen(kMeanColour, 2));
    painter.drawLine(QPointF(x - 6, y - 4), QPointF(x + 12, y - 4));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x + 17, y), QStringLiteral("mean"));
    x += 62;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBandColour);
    painter.drawRect(QRectF(x - 6, y - 10, 18, 12));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(x + 17, y), QStringLiteral("mean \u00b1 2 sd"));
    if (model) {
        x += 112;
        painter.setPen(QPen(kModelColour, 2, Qt::DashLine));
        painter.drawLine(QPointF(x - 6, y - 4), QPointF(x + 12, y - 4));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x + 17, y), QStringLiteral("model"));
    }
}

// The model's line is drawn when it lies this near the mean (degrees);
// farther off, it would squeeze the readings into a line, and the figures
// above the panel give it instead.
constexpr double kModelInRange = 10.0;

void DrawPanel(QPainter& painter, const PlotSeries& s, const QRect& panel) {
    // The plot area inside the frame; the title, figures, legend and labels are placed in the
    // margins around it.
    const QRectF plot = QRectF(panel).marginsRemoved(kPlotMargins);
    painter.setPen(Qt::black);
    painter.setFont(PlotFont(14, true));
    painter.drawText(QPointF(panel.left() + 12, panel.top() + 20), QString::fromStdString(s.title));
    painter.setFont(PlotFont(12));
    QString figures;
    if (s.declinations && s.used > 0) {
        figures = QStringLiteral("%1 of %2 lines used: mean declination %3\u00b0, sd %4\u00b0")
                      .arg(s.used)
                      .arg(s.readings)
                      .arg(SignedDegrees(s.mean), 0, 'f', 3)
                      .arg(s.sd, 0, 'f', 3);
        if (s.model) {
            figures += QStringLiteral(", model %1\u00b0").arg(SignedDegrees(*s.model), 0, 'f', 3);
        }
    } else if (s.used > 0) {
        figures = QStringLiteral("%1 of %2 used: mean Y %3\u00b0, sd %4\u00b0")
                      .arg(s.used)
                      .arg(s.readings)
                      .arg(s.mean, 0, 'f', 3)
                      .arg(s.sd, 0, 'f', 3);
    } else if (s.declinations) {
        figures = QStringLiteral("%1 lines with a compass bearing, none used").arg(s.readings);
    } else {
        figures = QStringLiteral("%1 readings, none used").arg(s.readings);
    }
    painter.drawText(QPointF(panel.left() + 12, panel.top() + 38), figures);
    if (!s.suggestion.empty()) {
        painter.setPen(kSuggestionColour);
        // Starts 24 pixels after the end of the figures, measured in the font set for them above.
        painter.drawText(QPointF(panel.left() + 36 + painter.fontMetrics().horizontalAdvance(figures),
                                 panel.top() + 38),
                         QStringLiteral("suggestion: ") + QString::fromStdString(s.suggestion));
        painter.setPen(Qt::black);
    }

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    // Without a reading or a column the ranges below would stay infinite, so the panel ends with
    // its frame and a note.
    if (s.ys.empty() && s.columnHours.empty()) {
        painter.drawText(plot, Qt::AlignCenter, s.declinations ? QStringLiteral("no line with a compass bearing")
                                                               : QStringLiteral("no reduced readings"));
        return;
    }
    // Without a used reading there is no mean to compare with. The model is already unwrapped
    // about the mean, so the plain difference is the angle between them.
    const bool drawModel = s.model && s.used > 0 && std::fabs(*s.model - s.mean) <= kModelInRange;
    DrawLegend(painter, plot, s.declinations, drawModel);

    // Ranges: every reading, and the band, with a margin; at least 0.5 degree and 0.5 hour.
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    // In a thinned series these are the rejected readings alone and the columns below add the used
    // ones; otherwise the columns are empty.
    for (std::size_t i = 0; i < s.ys.size(); ++i) {
        x0 = std::min(x0, s.clockHours[i]);
        x1 = std::max(x1, s.clockHours[i]);
        y0 = std::min(y0, s.ys[i]);
        y1 = std::max(y1, s.ys[i]);
    }
    for (std::size_t c = 0; c < s.columnHours.size(); ++c) {
        x0 = std::min(x0, s.columnHours[c]);
        x1 = std::max(x1, s.columnHours[c]);
        y0 = std::min(y0, s.columnLow[c]);
        y1 = std::max(y1, s.columnHigh[c]);
    }
    if (s.used > 0) {
        y0 = std::min(y0, s.mean - 2 * s.sd);
        y1 = std::max(y1, s.mean + 2 * s.sd);
    }
    if (drawModel) {
        y0 = std::min(y0, *s.model);
        y1 = std::max(y1, *s.model);
    }
    const auto widen = [](double& lo, double& hi, double least) {
        // Adds 8 percent at each end, or what the least width needs: a range of 0.1 with least 0.5
        // gets 0.2 on each side, one of 10 gets 0.8. A single reading gets 0.25 on each side, so
        // px and py never divide by zero.
        const double pad = std::max((hi - lo) * 0.08, (least - (hi - lo)) / 2.0);
        lo -= std::max(pad, 0.0);
        hi += std::max(pad, 0.0);
    };
    widen(x0, x1, 0.5);
    widen(y0, y1, 0.5);
    const auto px = [&](double hours) { return plot.left() + (hours - x0) / (x1 - x0) * plot.width(); };
    // Measured up from the bottom, since the painter's y grows downwards.
    const auto py = [&](double y) { return plot.bottom() - (y - y0) / (y1 - y0) * plot.height(); };

    // Grid and tick labels.
    painter.setFont(PlotFont(12));
    const double xStep = HourStep(x1 - x0);
    // The first tick is the first multiple of the step inside the range: from 8.3 with a step of
    // 0.5 it is 17 steps, 8.5.
    for (double t = std::ceil(x0 / xStep) * xStep; t <= x1; t += xStep) {
        painter.setPen(kGridColour);
        painter.drawLine(QPointF(px(t), plot.top()), QPointF(px(t), plot.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(px(t) - 40, plot.bottom() + 4, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
                         ClockText(t));
    }
    const double yStep = NiceStep(y1 - y0, 6);
    const int decimals = DecimalsForStep(yStep);
    for (double v = std::ceil(y0 / yStep) * yStep; v <= y1; v += yStep) {
        painter.setPen(kGridColour);
        painter.drawLine(QPointF(plot.left(), py(v)), QPointF(plot.right(), py(v)));
        painter.setPen(Qt::black);
        // v is unwrapped and may lie past a full turn, so only the label is brought back to an
        // ordinary angle; the position keeps v.
        painter.drawText(QRectF(plot.left() - 82, py(v) - 8, 76, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(s.declinations ? SignedDegrees(v) : NormalizeDegrees(v), 'f', decimals));
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + 24, plot.width(), 18), Qt::AlignHCenter,
                     QStringLiteral("local clock time (hours)"));
    painter.save();
    // The origin moves to the middle of the axis before the turn, so the text's rectangle runs
    // half the plot's height to either side of it. Without the restore below, everything after
    // would be drawn turned.
    painter.translate(panel.left() + 16, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -12, plot.height(), 18), Qt::AlignHCenter,
                     s.declinations ? QStringLiteral("declination (degrees)") : QStringLiteral("Y (degrees)"));
    painter.restore();

    painter.save();
    // Keeps marks near the edge inside the frame. The restore at the end lifts the clip, or the
    // next panel would be cut off by it.
    painter.setClipRect(plot);
    // The band and the mean come first, so that the readings lie on top.
    if (s.used > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBandColour);
        painter.drawRect(QRectF(QPointF(plot.left(), py(s.mean + 2 * s.sd)),
                                QPointF(plot.right(), py(s.mean - 2 * s.sd))));
        painter.setPen(QPen(kMeanColour, 2));
        painter.drawLine(QPointF(plot.left(), py(s.mean)), QPointF(plot.right(), py(s.mean)));
    }
    if (drawModel) {
        painter.setPen(QPen(kModelColour, 2, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), py(*s.model)), QPointF(plot.right(), py(*s.model)));
    }
    if (s.thinned) {
        // One path of a short upright stroke per column, from its lowest Y to its highest.
        QPainterPath ranges;
        for (std::size_t c = 0; c < s.columnHours.size(); ++c) {
            const double x = px(s.columnHours[c]);
            // Two pixels are added at each end, so a column whose lowest and highest Y are the
            // same still shows as a stroke 4 pixels long.
            ranges.moveTo(x, py(s.columnLow[c]) + 2.0);
            ranges.lineTo(x, py(s.columnHigh[c]) - 2.0);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kUsedColour, 3.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(ranges);
        painter.setPen(QPen(kRejectedColour, 2));
        // Thin leaves only rejected readings among the points, so each is a cross without asking.
        for (std::size_t i = 0; i < s.ys.size(); ++i) {
            DrawCross(painter, QPointF(px(s.clockHours[i]), py(s.ys[i])), 4.5);
        }
    }
    // The test of thinned skips the loop for a thinned series, whose points are drawn above.
    for (std::size_t i = 0; i < s.ys.size() && !s.thinned; ++i) {
        const QPointF p(px(s.clockHours[i]), py(s.ys[i]));
        if (s.rejected[i]) {
            painter.setPen(QPen(kRejectedColour, 2));
            DrawCross(painter, p, 4.5);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kUsedColour);
            painter.drawEllipse(p, 3.5, 3.5);
        }
    }
    painter.restore();
}

void Draw(QPainter& painter, const std::vector<PlotSeries>& series, int panels) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, kPlotWidth, panels * kPlotPanelHeight), Qt::white);
    if (series.empty()) {
        painter.setFont(PlotFont(14));
        painter.drawText(QRect(0, 0, kPlotWidth, kPlotPanelHeight), Qt::AlignCenter, QStringLiteral("no readings"));
        return;
    }
    // Panels must not exceed the number of series; both callers take the smaller of that number
    // and kMaxPlotPanels.
    for (int i = 0; i < panels; ++i) {
        DrawPanel(painter, series[static_cast<std::size_t>(i)], QRect(0, i * kPlotPanelHeight, kPlotWidth, kPlotPanelHeight));
    }
}

}  // namespace

std::optional<PlotFormat> PlotFormatFor(const std::string& path) {
    const QString name = QString::fromStdString(path);
    // Only the end of the name counts; the file itself is not looked at.
    if (name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        return PlotFormat::Svg;
    }
    if (name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        return PlotFormat::Png;
    }
    return std::nullopt;
}

// Many readings as columns of time: the used ones as each column's lowest
// and highest Y, the rejected ones as the farthest from the centre.
void Thin(PlotSeries& p, double centre) {
    // Needs at least one reading; PlotSeriesOf calls this only past kPlotPointsApart.
    const auto [first, last] = std::minmax_element(p.clockHours.begin(), p.clockHours.end());
    const double x0 = *first, span = *last - *first;
    const auto column = [&](double hours) {
        // From 8 to 14 hours, a reading at 10 falls in column 2 / 6 * 300 = 100. The last reading
        // comes to 300 and is put into column 299; when all share one time, they go to column 0.
        const double at = span > 0 ? (hours - x0) / span * kPlotColumns : 0.0;
        return std::min(static_cast<std::size_t>(std::max(at, 0.0)), kPlotColumns - 1);
    };
    // A lowest above the highest marks a column without a used reading, which the loop below
    // leaves out.
    std::vector<double> low(kPlotColumns, HUGE_VAL), high(kPlotColumns, -HUGE_VAL);
    std::vector<int> farthest(kPlotColumns, -1);
    for (std::size_t i = 0; i < p.ys.size(); ++i) {
        const std::size_t c = column(p.clockHours[i]);
        if (!p.rejected[i]) {
            low[c] = std::min(low[c], p.ys[i]);
            high[c] = std::max(high[c], p.ys[i]);
        } else if (farthest[c] < 0 ||
                   std::fabs(p.ys[i] - centre) > std::fabs(p.ys[static_cast<std::size_t>(farthest[c])] - centre)) {
            // Kept as an index, so that the reading's own time goes with it; of two equally far,
            // the earlier one stays.
            farthest[c] = static_cast<int>(i);
        }
    }
    // Collected apart, since the loop still reads the points of p that the result replaces.
    PlotSeries thin;
    for (std::size_t c = 0; c < kPlotColumns; ++c) {
        if (low[c] <= high[c]) {
            // The middle of the column: column 100 of the series from 8 to 14 hours stands at
            // 10.01.
            thin.columnHours.push_back(x0 + (c + 0.5) / kPlotColumns * span);
            thin.columnLow.push_back(low[c]);
            thin.columnHigh.push_back(high[c]);
        }
        if (farthest[c] >= 0) {
            const auto i = static_cast<std::size_t>(farthest[c]);
            thin.clockHours.push_back(p.clockHours[i]);
            thin.ys.push_back(p.ys[i]);
            thin.rejected.push_back(true);
        }
    }
    // Only the points and columns are replaced; the counts, mean and sd still speak of the whole
    // series.
    p.clockHours = std::move(thin.clockHours);
    p.ys = std::move(thin.ys);
    p.rejected = std::move(thin.rejected);
    p.columnHours = std::move(thin.columnHours);
    p.columnLow = std::move(thin.columnLow);
    p.columnHigh = std::move(thin.columnHigh);
    p.thinned = true;
}

PlotSeries PlotSeriesOf(const SeriesReport& report) {
    PlotSeries p;
    p.title = "series " + Shown(report.name) + ", " + WhereText(report);
    p.suggestion = report.suggestion;
    p.readings = report.readings;
    p.used = report.statistics.used;
    p.mean = report.statistics.circle.mean;
    p.sd = report.statistics.circle.sd;
    p.declinations = report.declinations;
    if (report.declinations) {
        p.readings = report.points.size();  // the lines with a compass bearing
    }
    if (report.modelDeclination) {
        // Put on the same turn as the mean: with a mean of 359.5, a model of 1 becomes 361. With
        // no reading used the value means nothing, and DrawPanel does not read it then.
        p.model = p.mean + AngleDifference(*report.modelDeclination, p.mean);
    }
    // Unwrapped about the mean, or about the first reading when none is used.
    const double centre = p.used > 0 ? p.mean : (report.points.empty() ? 0.0 : report.points.front().y);
    for (std::size_t i = 0; i < report.points.size(); ++i) {
        const double y = report.points[i].y;
        // A reading skipped here still counts in the figures above the panel, which come from the
        // report.
        if (!std::isfinite(y) || !std::isfinite(report.ClockHoursOf(i))) {
            continue;  // nowhere to draw it
        }
        p.clockHours.push_back(report.ClockHoursOf(i));
        // With a centre of 359.9, a Y of 0.2 goes to 360.2, beside its neighbours and not at the
        // other end of the axis.
        p.ys.push_back(centre + AngleDifference(y, centre));
        p.rejected.push_back(report.points[i].rejected);
    }
    // After the unwrapping, since Thin compares the values as plain numbers.
    if (p.ys.size() > kPlotPointsApart) {
        Thin(p, centre);
    }
    return p;
}

void DrawPlot(QPainter& painter, const std::vector<PlotSeries>& series) {
    Draw(painter, series, static_cast<int>(std::min(series.size(), kMaxPlotPanels)));
}

bool RenderPlot(PlotFormat format, const std::vector<PlotSeries>& series, QByteArray& bytes,
                std::string& error) {
    // The cast gives null both without any application and with one that has no GUI.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        error = "a picture needs the GUI application (fonts)";
        return false;
    }
    const int panels = static_cast<int>(std::min(series.size(), kMaxPlotPanels));
    // One panel high even without series, for the note that Draw writes then.
    const QSize size(kPlotWidth, std::max(panels, 1) * kPlotPanelHeight);
    bytes.clear();
    // Writes straight into bytes, so a failed encoding may leave part of a picture there; only a
    // true result vouches for it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == PlotFormat::Svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        // One unit of the SVG is one picture pixel, so Draw needs no scaling.
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(96);
        generator.setTitle(QStringLiteral("Y against local clock time"));
        // Declared after the generator and so destroyed before it; the drawing is finished while
        // the generator and the buffer still exist.
        QPainter painter(&generator);
        Draw(painter, series, panels);
    } else {
        QImage image(size, QImage::Format_RGB32);
        {
            // The painter has to be gone before the image is saved, hence the block of its own.
            QPainter painter(&image);
            Draw(painter, series, panels);
        }
        if (!image.save(&buffer, "PNG")) {
            error = "the PNG could not be encoded";
            return false;
        }
    }
    return true;
}

}  // namespace series
