/*
 * Draws a curve's dots for export by stamping one prepared image of the symbol at the points'
 * device pixels, and builds such curves from shown ones. A draw call collects the samples as plain
 * spans, checks that the painter is a scaled raster one, renders the symbol once, counts the
 * stamps, composes them into a layer and paints that layer unscaled. A draw that fails the check
 * goes to DotCurve's own drawing.
 */
#include "ScaledDotCurve.h"

#include "visualization/dotplots/PartedPointSeries.h"

#include "liborvidqt/display/SymbolStamps.h"

#include <qwt_scale_map.h>
#include <qwt_symbol.h>

#include <QPaintEngine>
#include <QPainter>

namespace Vostra::Gui {

using Visualization::Dotplots::DotCurve;
using Visualization::Dotplots::PartedPointSeries;

void ScaledDotCurve::drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap,
                                 const QwtScaleMap& yMap, const QRectF& canvasRect, int from, int to) const
{
    const QTransform scale = painter->transform();
    std::vector<LibOrvidQt::PointSpan> spans;
    if (const auto* parted = dynamic_cast<const PartedPointSeries*>(data())) {
        spans = parted->spans();
    } else if (const auto* array = dynamic_cast<const QwtArraySeriesData<QPointF>*>(data())) {
        spans.push_back({array->samples().constData(), static_cast<std::size_t>(array->samples().size())});
    }
    const bool scaledRaster = painter->paintEngine() != nullptr
        && painter->paintEngine()->type() == QPaintEngine::Raster && scale.type() == QTransform::TxScale;
    // Stamps cover the whole series, so a partial range goes to the base class: with 500 samples
    // only 0 to 499 passes. A series of another type leaves spans empty and ends up here too.
    if (!scaledRaster || spans.empty() || from != 0 || to != static_cast<int>(dataSize()) - 1) {
        DotCurve::drawSymbols(painter, symbol, xMap, yMap, canvasRect, from, to);
        return;
    }
    // The symbol as the scaled painter draws it, in device pixels around the point.
    const QRect symbolBounds = scale.mapRect(QRectF(symbol.boundingRect())).toAlignedRect();
    QImage stamp(symbolBounds.size(), QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    {
        QPainter stampPainter(&stamp);
        stampPainter.setRenderHints(painter->renderHints());
        stampPainter.translate(-symbolBounds.topLeft());
        stampPainter.scale(scale.m11(), scale.m22());
        symbol.drawSymbol(&stampPainter, QPointF(0, 0));
    }
    QRectF visible = canvasRect;
    if (painter->hasClipping()) {
        visible &= painter->clipBoundingRect();
    }
    const auto counts = LibOrvidQt::countStamps(
        spans, [&](double x) { return scale.m11() * xMap.transform(x) + scale.dx(); },
        [&](double y) { return scale.m22() * yMap.transform(y) + scale.dy(); },
        scale.mapRect(visible).toAlignedRect());
    const QImage layer = LibOrvidQt::composeStamps(counts, stamp, symbolBounds.topLeft());
    // The layer is already in device pixels; the painter's scale would enlarge it again.
    painter->save();
    painter->resetTransform();
    painter->drawImage(counts.bounds.topLeft(), layer);
    painter->restore();
}

// The samples are not copied. The caller owns the curve, and `shown` must have a symbol; a new one
// is built because a curve deletes its own.
QwtPlotCurve* scaledCopyOf(const QwtPlotCurve& shown)
{
    const QwtSymbol* symbol = shown.symbol();
    auto* curve = new ScaledDotCurve;
    curve->setSymbol(new QwtSymbol(symbol->style(), symbol->brush(), symbol->pen(), symbol->size()));
    curve->setRenderHint(QwtPlotItem::RenderAntialiased, shown.testRenderHint(QwtPlotItem::RenderAntialiased));
    return curve;
}

} // namespace Vostra::Gui
