#include "visualization/dotplots/DotCurve.h"

#include "visualization/dotplots/DotLayer.h"
#include "visualization/dotplots/PartedPointSeries.h"


#include <qwt_painter.h>
#include <qwt_scale_map.h>
#include <qwt_symbol.h>

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

// The canvas rectangle within the painter's clip, as the curve's point filter bounds it.
QRect filterBounds(const QRectF& canvasRect, QPainter* painter)
{
    QRectF rect = canvasRect;
    if (painter->hasClipping()) {
        rect &= painter->clipBoundingRect();
    }
    return rect.toAlignedRect();
}

} // namespace

bool DotCurve::LayerKey::operator==(const LayerKey& b) const
{
    const LayerKey& a = *this;
    return a.xs1 == b.xs1 && a.xs2 == b.xs2 && a.xp1 == b.xp1 && a.xp2 == b.xp2 && a.ys1 == b.ys1 && a.ys2 == b.ys2
        && a.yp1 == b.yp1 && a.yp2 == b.yp2 && a.bounds == b.bounds && a.samples == b.samples && a.stamp == b.stamp;
}

DotCurve::DotCurve()
{
    setTitle(QString());
    setStyle(QwtPlotCurve::NoCurve);
}

void DotCurve::dataChanged()
{
    ++m_samples_generation;
    m_has_layer = false;
    QwtPlotCurve::dataChanged();
}

bool DotCurve::drawsOnRaster(QPainter* painter, const QwtSymbol& symbol, int from, int to) const
{
    return m_fast_path && painter->paintEngine() != nullptr && painter->paintEngine()->type() == QPaintEngine::Raster
        && QwtPainter::roundingAlignment(painter) && !painter->transform().isScaling()
        && symbol.cachePolicy() != QwtSymbol::NoCache && testPaintAttribute(QwtPlotCurve::FilterPoints) && from == 0
        && to == static_cast<int>(dataSize()) - 1;
}

void DotCurve::drawSymbols(QPainter* painter, const QwtSymbol& symbol, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                           const QRectF& canvasRect, int from, int to) const
{
    if (m_dot_layer != nullptr && dynamic_cast<const DotCloudSeries*>(data()) != nullptr) {
        if (drawsOnRaster(painter, symbol, from, to)) {
            m_dot_layer->draw(*this, painter, xMap, yMap, filterBounds(canvasRect, painter));
        } else {
            QwtPlotCurve::drawSymbols(painter, symbol, xMap, yMap, canvasRect, from, to);
        }
        return;
    }
    std::vector<LibOrvidQt::PointSpan> spans;
    QVector<QPointF> whole;
    if (const auto* parted = dynamic_cast<const PartedPointSeries*>(data())) {
        spans = parted->spans();
    } else if (const auto* array = dynamic_cast<const QwtArraySeriesData<QPointF>*>(data())) {
        whole = array->samples();
        spans.push_back({whole.constData(), static_cast<std::size_t>(whole.size())});
    }
    if (spans.empty() || !drawsOnRaster(painter, symbol, from, to)) {
        QwtPlotCurve::drawSymbols(painter, symbol, xMap, yMap, canvasRect, from, to);
        return;
    }
    LayerKey key{xMap.s1(), xMap.s2(), xMap.p1(), xMap.p2(), yMap.s1(), yMap.s2(), yMap.p1(), yMap.p2(),
                 filterBounds(canvasRect, painter), m_samples_generation, symbolStampOf(symbol, *painter)};
    if (!m_has_layer || !(m_layer_key == key)) {
        mapDotPixels(spans, xMap, yMap, key.bounds, m_pixels);
        if (m_layer.size() != key.bounds.size()) {
            m_layer = QImage(key.bounds.size(), QImage::Format_ARGB32_Premultiplied);
            m_layer.fill(Qt::transparent);
        } else {
            for (int y = m_touched.top(); y <= m_touched.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(m_layer.scanLine(y));
                std::fill(line + m_touched.left(), line + m_touched.right() + 1, QRgb{0});
            }
        }
        m_touched = m_compositor.composite(
            m_layer, {{m_pixels.data(), nullptr, m_pixels.size(), key.stamp, symbol.boundingRect().topLeft()}});
        m_layer_key = std::move(key);
        m_has_layer = true;
        ++m_composed;
    }
    if (!m_touched.isEmpty()) {
        painter->drawImage(m_layer_key.bounds.topLeft() + m_touched.topLeft(), m_layer, m_touched);
    }
}

} // namespace Vostra::Gui::Visualization::Dotplots
