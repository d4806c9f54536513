#include "visualization/dotplots/DotCurve.h"

#include "visualization/dotplots/DotLayer.h"
#include "visualization/dotplots/PartedPointSeries.h"

#include "libutils/Contract.h"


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

class DotCurve::KeptLayer
{
public:
    // What the layer was drawn of.
    struct Key {
        double xs1 = 0, xs2 = 0, xp1 = 0, xp2 = 0;
        double ys1 = 0, ys2 = 0, yp1 = 0, yp2 = 0;
        QRect bounds;
        const void* owner = nullptr;
        std::uint64_t samples = 0;
        QImage stamp;
        bool operator==(const Key& b) const
        {
            return xs1 == b.xs1 && xs2 == b.xs2 && xp1 == b.xp1 && xp2 == b.xp2 && ys1 == b.ys1 && ys2 == b.ys2
                && yp1 == b.yp1 && yp2 == b.yp2 && bounds == b.bounds && owner == b.owner && samples == b.samples
                && stamp == b.stamp;
        }
    };

    bool valid = false;
    Key key;
    QImage image;
    QRect touched;
    std::vector<LibOrvidQt::PackedPixel> pixels;
    LibOrvidQt::StampCompositor compositor;
    int composed = 0;
};

DotCurve::DotCurve() : m_kept(keptLayer())
{
    setTitle(QString());
    setStyle(QwtPlotCurve::NoCurve);
}

DotCurve::~DotCurve() = default;

std::shared_ptr<DotCurve::KeptLayer> DotCurve::keptLayer()
{
    return std::make_shared<KeptLayer>();
}

void DotCurve::keepLayerIn(std::shared_ptr<KeptLayer> layer, const void* owner, std::uint64_t generation)
{
    VEXOR_EXPECTS(layer != nullptr && owner != nullptr);
    m_kept = std::move(layer);
    m_samples_owner = owner;
    m_samples_generation = generation;
}

int DotCurve::composedLayerCount() const
{
    return m_kept->composed;
}

void DotCurve::dataChanged()
{
    if (m_samples_owner == nullptr) {
        ++m_samples_generation;
        m_kept->valid = false;
    }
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
    KeptLayer& kept = *m_kept;
    KeptLayer::Key key{xMap.s1(), xMap.s2(), xMap.p1(), xMap.p2(), yMap.s1(), yMap.s2(), yMap.p1(), yMap.p2(),
                       filterBounds(canvasRect, painter), m_samples_owner, m_samples_generation,
                       symbolStampOf(symbol, *painter)};
    if (!kept.valid || !(kept.key == key)) {
        mapDotPixels(spans, xMap, yMap, key.bounds, kept.pixels);
        if (kept.image.size() != key.bounds.size()) {
            kept.image = QImage(key.bounds.size(), QImage::Format_ARGB32_Premultiplied);
            kept.image.fill(Qt::transparent);
        } else {
            for (int y = kept.touched.top(); y <= kept.touched.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(kept.image.scanLine(y));
                std::fill(line + kept.touched.left(), line + kept.touched.right() + 1, QRgb{0});
            }
        }
        kept.touched = kept.compositor.composite(
            kept.image, {{kept.pixels.data(), nullptr, kept.pixels.size(), key.stamp, symbol.boundingRect().topLeft()}});
        kept.key = std::move(key);
        kept.valid = true;
        ++kept.composed;
    }
    if (!kept.touched.isEmpty()) {
        painter->drawImage(kept.key.bounds.topLeft() + kept.touched.topLeft(), kept.image, kept.touched);
    }
}

} // namespace Vostra::Gui::Visualization::Dotplots
