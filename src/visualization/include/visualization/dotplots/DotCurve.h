#pragma once
// One point series of a dot plot: a QwtPlotCurve of style NoCurve holding its samples, drawn
// as symbols only. On raster devices it draws the picture of Qwt's own cached-symbol drawing
// in one pass: a series of the plot's dot cloud through the plot's dot layer (DotLayer.h,
// the curves of one z value composited together), other samples on their own (the copies
// composited the same way by the curve itself). Either keeps what it drew, so that
// a replot that changes neither the samples, the symbols, the scales nor the canvas (a zoning
// item hovered or dragged) draws the kept layer again. A plot that rebuilds its curves can
// keep a curve's layer across them: it hands each new curve the same KeptLayer and names the
// samples by their owner and generation. Vector devices and scaled painters get Qwt's own
// symbols.

#include "liborvidqt/display/StampCompositor.h"

#include <qwt_plot_curve.h>

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {

class DotLayer;

class DotCurve : public QwtPlotCurve
{
public:
    // What a curve drew on its own, kept between its draws.
    class KeptLayer;

    DotCurve();
    ~DotCurve() override;

    // Draws through `layer` (kept by the caller from curve to curve) instead of the curve's
    // own, the samples being those `owner` holds at `generation`: the layer is drawn again
    // while both, the symbol, the scales and the canvas stay. The samples must change only
    // with the generation.
    void keepLayerIn(std::shared_ptr<KeptLayer> layer, const void* owner, std::uint64_t generation);
    static std::shared_ptr<KeptLayer> keptLayer();

    // The plot's dot layer, which draws the curve when its data is a DotCloudSeries; not owned.
    void setDotLayer(DotLayer* layer) { m_dot_layer = layer; }

    // Off: every draw goes through QwtPlotCurve, as the reference picture does.
    void setRasterFastPath(bool on) { m_fast_path = on; }
    bool rasterFastPath() const { return m_fast_path; }
    // Layers composed into the curve's kept layer since it was made (not those drawn again).
    int composedLayerCount() const;

protected:
    void drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                     const QRectF& canvasRect, int from, int to) const override;
    void dataChanged() override;

private:
    bool drawsOnRaster(QPainter* painter, const QwtSymbol& symbol, int from, int to) const;

    bool m_fast_path = true;
    DotLayer* m_dot_layer = nullptr;
    std::uint64_t m_samples_generation = 0;
    const void* m_samples_owner = nullptr;
    std::shared_ptr<KeptLayer> m_kept;
};

} // namespace Vostra::Gui::Visualization::Dotplots
