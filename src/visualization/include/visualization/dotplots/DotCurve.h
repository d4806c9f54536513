#pragma once
// One point series of a dot plot: a QwtPlotCurve of style NoCurve holding its samples, drawn
// as symbols only. On raster devices it draws the picture of Qwt's own cached-symbol drawing
// in one pass: a series of the plot's dot cloud through the plot's dot layer (DotLayer.h,
// the curves of one z value composited together), other samples on their own (the copies
// composited the same way by the curve itself). Either keeps what it drew, so that
// a replot that changes neither the samples, the symbols, the scales nor the canvas (a zoning
// item hovered or dragged) draws the kept layer again. Vector devices and scaled painters get
// Qwt's own symbols.

#include "liborvidqt/display/StampCompositor.h"

#include <qwt_plot_curve.h>

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {

class DotLayer;

class DotCurve : public QwtPlotCurve
{
public:
    DotCurve();

    // The plot's dot layer, which draws the curve when its data is a DotCloudSeries; not owned.
    void setDotLayer(DotLayer* layer) { m_dot_layer = layer; }

    // Off: every draw goes through QwtPlotCurve, as the reference picture does.
    void setRasterFastPath(bool on) { m_fast_path = on; }
    bool rasterFastPath() const { return m_fast_path; }
    // Layers composed since construction (not those drawn again from the kept one).
    int composedLayerCount() const { return m_composed; }

protected:
    void drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                     const QRectF& canvasRect, int from, int to) const override;
    void dataChanged() override;

private:
    // What the kept layer was drawn of.
    struct LayerKey {
        double xs1 = 0, xs2 = 0, xp1 = 0, xp2 = 0;
        double ys1 = 0, ys2 = 0, yp1 = 0, yp2 = 0;
        QRect bounds;
        std::uint64_t samples = 0;
        QImage stamp;
        bool operator==(const LayerKey& other) const;
    };

    bool drawsOnRaster(QPainter* painter, const QwtSymbol& symbol, int from, int to) const;

    bool m_fast_path = true;
    DotLayer* m_dot_layer = nullptr;
    std::uint64_t m_samples_generation = 0;
    mutable bool m_has_layer = false;
    mutable LayerKey m_layer_key;
    mutable QImage m_layer;
    mutable QRect m_touched;
    mutable std::vector<LibOrvidQt::PackedPixel> m_pixels;
    mutable LibOrvidQt::StampCompositor m_compositor;
    mutable int m_composed = 0;
};

} // namespace Vostra::Gui::Visualization::Dotplots
