/*
 * Turns a cloud of points into a coloured density layer for a Qwt plot. HeatmapData puts the
 * points in a grid and answers Qwt's request for a value at a position with a scaled density,
 * which HeatmapColorMap turns into a colour. Heatmap owns the spectrogram layer and replaces its
 * data on each setData().
 */
#include "visualization/dotplots/Heatmap.h"

#include <qwt_plot_spectrogram.h>

#include <algorithm>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

// The span only points into the vector, which must stay alive and unchanged while the span is in
// use.
std::vector<LibOrvidQt::PointSpan> spanOf(const std::vector<QPointF>& points)
{
    return {LibOrvidQt::PointSpan{points.data(), points.size()}};
}

} // namespace

HeatmapData::HeatmapData(const std::vector<QPointF>& points, std::size_t scale) : HeatmapData(spanOf(points), scale) {}

HeatmapData::HeatmapData(const std::vector<LibOrvidQt::PointSpan>& points, std::size_t scale)
    : m_scale(scale), m_grid(points)
{
    setIntervals();
}

void HeatmapData::setIntervals()
{
    // Invalid x and y intervals: the layer covers the whole canvas. interval() is not virtual
    // in this Qwt, so the intervals are set, not answered.
    setInterval(Qt::XAxis, QwtInterval(0.0, -1.0));
    setInterval(Qt::YAxis, QwtInterval(0.0, -1.0));
    // Colours are spread over 0 to 1; larger results of value() take the end colour.
    setInterval(Qt::ZAxis, QwtInterval(0.0, 1.0));
}

double HeatmapData::value(double x, double y) const
{
    const double density = m_grid.densityAt(x, y);
    if (density == 0.0) {
        return 0.0;
    }
    // For scale 1 the factor is 10 and the cap 0.91: a density of 0.05 gives 0.5, and one of 0.95
    // gives 9.1. Scale 2 gives 20 and 0.81, so colours rise twice as fast.
    const double factor = 10.0 * static_cast<double>(m_scale);
    const double saturation = 1.0 - (factor - 1.0) * 0.01;
    return std::min(saturation, density) * factor;
}

HeatmapColorMap::HeatmapColorMap() : QwtLinearColorMap(Qt::white, QColor(204, 10, 0), QwtColorMap::RGB)
{
    addColorStop(0.2, QColor(44, 200, 255));
    addColorStop(0.65, QColor(80, 100, 255));
    addColorStop(0.75, QColor(0, 179, 0));
    addColorStop(0.9, QColor(255, 244, 51));
}

Heatmap::Heatmap() : QwtPlot(nullptr), m_layer(new QwtPlotSpectrogram(QString()))
{
    m_layer->setRenderThreadCount(0);
    m_layer->setCachePolicy(QwtPlotRasterItem::PaintCache);
    m_layer->setZ(1.0);
    // Starts invisible; setVisible() raises the alpha.
    m_layer->setAlpha(0);
    m_layer->setDisplayMode(QwtPlotSpectrogram::ImageMode, true);
    m_layer->setColorMap(new HeatmapColorMap());
}

Heatmap::~Heatmap()
{
    delete m_layer;
}

// Works through the layer's alpha, without calling the QWidget version. 150 of 255 lets what lies
// beneath show through.
void Heatmap::setVisible(bool on)
{
    m_shown = on;
    m_layer->setAlpha(on ? 150 : 0);
}

void Heatmap::setData(const std::vector<QPointF>& points)
{
    // The layer takes ownership of the new data and deletes the previous one.
    m_layer->setData(new HeatmapData(points, m_scale));
}

void Heatmap::setData(const std::vector<LibOrvidQt::PointSpan>& points)
{
    m_layer->setData(new HeatmapData(points, m_scale));
}

// Needs an earlier setData(), as the layer has no data before that.
QwtInterval Heatmap::valueInterval() const
{
    return m_layer->data()->interval(Qt::ZAxis);
}

} // namespace Vostra::Gui::Visualization::Dotplots
