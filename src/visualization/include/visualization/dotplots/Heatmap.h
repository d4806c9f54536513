#pragma once
// The density heat map laid over a 2-D dot plot: the raster data (density grid and value
// function), its fixed colour map from white through blue and green to yellow and red, and the
// holder of the semi-transparent spectrogram layer that the dot plot attaches to itself.

#include "liborvidqt/display/DensityGrid.h"

#include <qwt_color_map.h>
#include <qwt_plot.h>
#include <qwt_raster_data.h>

#include <QPointF>

#include <cstddef>
#include <vector>

class QwtPlotSpectrogram;

namespace Vostra::Gui::Visualization::Dotplots {

class HeatmapData : public QwtRasterData
{
public:
    HeatmapData(const std::vector<QPointF>& points, std::size_t scale);
    // The points of every span, read in place.
    HeatmapData(const std::vector<LibOrvidQt::PointSpan>& points, std::size_t scale);

    // 0 for a negative coordinate or a point beyond the grid; else min(h, d) f with d the
    // density of the point's cell, f = 10 scale and h = 1 - (f - 1) / 100: values above 1 take
    // the colour of 1, reached at d = 0.1 / scale.
    double value(double x, double y) const override;

    const LibOrvidQt::DensityGrid& grid() const { return m_grid; }
    std::size_t scale() const { return m_scale; }

private:
    void setIntervals();

    std::size_t m_scale;
    LibOrvidQt::DensityGrid m_grid;
};

class HeatmapColorMap : public QwtLinearColorMap
{
public:
    HeatmapColorMap();
};

class Heatmap : public QwtPlot
{
public:
    Heatmap();
    ~Heatmap() override;

    // The layer drawn on the dot plot; owned.
    QwtPlotSpectrogram* layer() const { return m_layer; }
    bool shown() const { return m_shown; }
    // Layer alpha 150 when shown, 0 when not; the holder itself is never shown.
    void setVisible(bool on) override;
    std::size_t scale() const { return m_scale; }
    // Takes effect at the next setData.
    void setScale(std::size_t scale) { m_scale = scale; }
    void setData(const std::vector<QPointF>& points);
    void setData(const std::vector<LibOrvidQt::PointSpan>& points);
    QwtInterval valueInterval() const;

private:
    bool m_shown = false;
    std::size_t m_scale = 1;
    QwtPlotSpectrogram* m_layer;
};

} // namespace Vostra::Gui::Visualization::Dotplots
