#pragma once
// The picture of a run's series: Y (or the declination of each line, with
// the model's as a dashed line) against local clock time, one panel per
// series, with its mean, a band of two standard deviations either side,
// and the rejected readings drawn apart. SVG or PNG, drawn with QPainter;
// needs a QGuiApplication (fonts).

#include "check/SeriesCheck.h"

#include <QByteArray>

class QPainter;

#include <optional>
#include <string>
#include <vector>

namespace series {

enum class PlotFormat { Svg, Png };

// From the file name's ending, .svg or .png in any letter case.
std::optional<PlotFormat> PlotFormatFor(const std::string& path);

// What a panel shows of a series.
struct PlotSeries {
    std::string title;  // "series 1, morning.csv lines 2-13"
    std::string suggestion;
    std::size_t readings = 0, used = 0;  // with declinations: lines with a compass bearing
    double mean = 0, sd = 0;  // degrees
    // A series of declinations (Y minus the compass bearing), with the
    // model's declination for the site (unwrapped about the mean) as a dashed line.
    bool declinations = false;
    std::optional<double> model;
    std::vector<double> clockHours, ys;  // ys unwrapped about the mean
    std::vector<bool> rejected;
    // A series of more readings than a panel can show apart: the used ones
    // as the lowest and highest Y of each of kPlotColumns columns of time
    // (the points above then hold the rejected ones alone, the farthest of
    // each column).
    bool thinned = false;
    std::vector<double> columnHours, columnLow, columnHigh;
};

PlotSeries PlotSeriesOf(const SeriesReport& report);

// A panel draws every reading up to kPlotPointsApart readings, and past
// that a range for each of kPlotColumns columns of time, so a picture stays
// small (under 2 MB for 40 panels) however many readings there are.
inline constexpr std::size_t kPlotPointsApart = 600;
inline constexpr std::size_t kPlotColumns = 300;

// A picture is one panel wide and one panel high per series, pixels.
inline constexpr int kPlotWidth = 900;
inline constexpr int kPlotPanelHeight = 340;

// The most panels one picture holds; later series are left out.
inline constexpr std::size_t kMaxPlotPanels = 40;

// Draws the picture of the first kMaxPlotPanels series with painter, in
// the picture's own pixels (kPlotWidth wide, kPlotPanelHeight a panel):
// the caller scales the painter to the space it has.
void DrawPlot(QPainter& painter, const std::vector<PlotSeries>& series);

// Draws the picture of the first kMaxPlotPanels series into bytes; false
// with a message on failure.
bool RenderPlot(PlotFormat format, const std::vector<PlotSeries>& series, QByteArray& bytes,
                std::string& error);

}  // namespace series
