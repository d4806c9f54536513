#include "visualization/dotplots/DotLayer.h"

#include "visualization/dotplots/DotCurve.h"

#include "PointExtent.h"

#include "liborvidqt/display/OrderedTasks.h"
#include "libutils/Contract.h"

#include <qwt_scale_map.h>
#include <qwt_symbol.h>

#include <QPainter>
#include <QThreadPool>

#include <boost/optional.hpp>

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

// Parts of about equal size for the pool's threads, at least `least` items each.
std::size_t dotLayerPartCount(std::size_t items, std::size_t least)
{
    const auto threads = static_cast<std::size_t>(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    return std::max<std::size_t>(1, std::min(threads, items / least));
}

// A scale map without transformation as QwtScaleMap computes it: p1 + (s - s1) * factor.
struct LinearScale {
    double p1 = 0;
    double s1 = 0;
    double factor = 1;
};

// The map's linear factors when it has no transformation and they give its own results on
// the samples (which the points of the first part add to), otherwise nothing.
boost::optional<LinearScale> linearScaleOf(const QwtScaleMap& map, std::vector<double> samples)
{
    if (map.transformation() != nullptr) {
        return boost::none;
    }
    LinearScale scale{map.p1(), map.s1(), 1.0};
    if (map.s1() != map.s2()) {
        scale.factor = (map.p2() - map.p1()) / (map.s2() - map.s1());
    }
    samples.insert(samples.end(), {map.s1(), map.s2(), (map.s1() + map.s2()) / 2, map.s1() * 0.7 + map.s2() * 0.3,
                                   -1.0, 0.0, 1.0, 65535.0});
    for (const double s : samples) {
        const double own = scale.p1 + (s - scale.s1) * scale.factor;
        if (!(own == map.transform(s) || (std::isnan(own) && std::isnan(map.transform(s))))) {
            return boost::none;
        }
    }
    return scale;
}

// The index within [start, start + size) of the pixel a transformed coordinate rounds to
// (qRound, as Qwt rounds), or -1 outside it. A coordinate far outside every raster, infinite or
// not a number (a log scale's zero, an empty interval) is outside without being rounded:
// qRound's arithmetic overflows there.
int pixelIndexOf(double coordinate, int start, int size)
{
    if (!(coordinate > -1e9 && coordinate < 1e9)) {
        return -1;
    }
    const int at = qRound(coordinate) - start;
    return at >= 0 && at < size ? at : -1;
}

// Points [first, end) mapped as Qwt does (qRound of the scale maps' transform), both
// coordinates at once in the two lanes of an SSE2 register: qRound(v) is floor(v + 0.5), and
// a pixel inside a raster that starts at (left, top) >= 0 has v + 0.5 >= 0, where the
// conversion's truncation is that floor.
void mapPointsLinearly(const QPointF* points, std::size_t first, std::size_t end, const LinearScale& x,
                       const LinearScale& y, const QRect& bounds, LibOrvidQt::PackedPixel* out)
{
    const __m128d p1 = _mm_set_pd(y.p1, x.p1);
    const __m128d s1 = _mm_set_pd(y.s1, x.s1);
    const __m128d factor = _mm_set_pd(y.factor, x.factor);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d low = _mm_set_pd(bounds.top(), bounds.left());
    const __m128d high = _mm_set_pd(static_cast<double>(bounds.top()) + bounds.height(),
                                    static_cast<double>(bounds.left()) + bounds.width());
    const int left = bounds.left();
    const int top = bounds.top();
    for (std::size_t i = first; i < end; ++i) {
        const __m128d point = _mm_loadu_pd(reinterpret_cast<const double*>(points + i));
        const __m128d shifted = _mm_add_pd(_mm_add_pd(p1, _mm_mul_pd(_mm_sub_pd(point, s1), factor)), half);
        const int inside = _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(shifted, low), _mm_cmplt_pd(shifted, high)));
        // Outside the raster the conversion may give any number: it is not used there.
        const __m128i whole = _mm_cvttpd_epi32(shifted);
        out[i] = inside == 3 ? LibOrvidQt::packedPixel(_mm_cvtsi128_si32(whole) - left,
                                                       _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1)) - top)
                             : LibOrvidQt::outsideRaster;
    }
}

} // namespace

void mapDotPixels(const std::vector<LibOrvidQt::PointSpan>& spans, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                  const QRect& bounds, std::vector<LibOrvidQt::PackedPixel>& out)
{
    std::size_t count = 0;
    std::vector<double> xSamples;
    std::vector<double> ySamples;
    for (const auto& span : spans) {
        count += span.size;
        for (std::size_t i = 0; i < std::min<std::size_t>(span.size, 8); ++i) {
            xSamples.push_back(span.points[i].x());
            ySamples.push_back(span.points[i].y());
        }
    }
    out.resize(count);
    const auto xLinear = linearScaleOf(xMap, std::move(xSamples));
    const auto yLinear = linearScaleOf(yMap, std::move(ySamples));
    const bool linear = xLinear && yLinear && bounds.left() >= 0 && bounds.top() >= 0;
    // Points [from, end) of a span into pixels[from, end).
    const auto mapRange = [&](const QPointF* points, std::size_t from, std::size_t end, LibOrvidQt::PackedPixel* pixels) {
        if (linear) {
            mapPointsLinearly(points, from, end, *xLinear, *yLinear, bounds, pixels);
            return;
        }
        // Everything the loop reads in locals: the stores to the pixels could alias it.
        const QwtScaleMap x = xMap;
        const QwtScaleMap y = yMap;
        const int left = bounds.left();
        const int top = bounds.top();
        const int width = bounds.width();
        const int height = bounds.height();
        for (std::size_t i = from; i < end; ++i) {
            const int column = pixelIndexOf(x.transform(points[i].x()), left, width);
            const int row = pixelIndexOf(y.transform(points[i].y()), top, height);
            pixels[i] = column >= 0 && row >= 0 ? LibOrvidQt::packedPixel(column, row) : LibOrvidQt::outsideRaster;
        }
    };
    // The parts cut the spans taken as one sequence, so that many small spans are shared out too.
    std::vector<std::size_t> starts;
    std::size_t first = 0;
    for (const auto& span : spans) {
        starts.push_back(first);
        first += span.size;
    }
    const std::size_t parts = dotLayerPartCount(count, 50000);
    LibOrvidQt::resultsInPositionOrder(parts, [&](std::size_t part) {
        const std::size_t from = count * part / parts;
        const std::size_t end = count * (part + 1) / parts;
        for (std::size_t k = 0; k < spans.size(); ++k) {
            const std::size_t spanFrom = std::max(from, starts[k]);
            const std::size_t spanEnd = std::min(end, starts[k] + spans[k].size);
            if (spanFrom < spanEnd) {
                mapRange(spans[k].points, spanFrom - starts[k], spanEnd - starts[k], out.data() + starts[k]);
            }
        }
        return true;
    });
}

QImage symbolStampOf(const QwtSymbol& symbol, const QPainter& painter)
{
    const QRect bounds = symbol.boundingRect();
    QImage stamp(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    QPainter stampPainter(&stamp);
    stampPainter.setRenderHints(painter.renderHints());
    stampPainter.translate(-bounds.topLeft());
    symbol.drawSymbol(&stampPainter, QPointF(0, 0));
    return stamp;
}

// --- the series ---

DotCloudSeries::DotCloudSeries(const LibOrvidQt::DotCloud* cloud, std::size_t k)
    : m_cloud(cloud), m_k(k), m_size(cloud->seriesSize(k)), m_order(cloud->seriesOrder(k))
{
}

QPointF DotCloudSeries::sample(size_t i) const
{
    VEXOR_EXPECTS(i < m_size);
    return m_cloud->points()[m_order[i]];
}

QRectF DotCloudSeries::boundingRect() const
{
    if (m_bounds_known) {
        return d_boundingRect;
    }
    const std::size_t parts = dotLayerPartCount(m_size, 50000);
    const auto extents = LibOrvidQt::resultsInPositionOrder(parts, [this, parts](std::size_t part) {
        const QPointF* const points = m_cloud->points();
        const std::uint32_t* const order = m_order + m_size * part / parts;
        return PointExtent::of(m_size * (part + 1) / parts - m_size * part / parts,
                               [points, order](std::size_t i) -> const QPointF& { return points[order[i]]; });
    });
    PointExtent all;
    for (const auto& extent : extents) {
        all.add(extent);
    }
    d_boundingRect = all.rect();
    m_bounds_known = true;
    return d_boundingRect;
}

// --- the layer ---

bool DotLayer::PixelKey::operator==(const PixelKey& b) const
{
    const PixelKey& a = *this;
    return a.cloud == b.cloud && a.points == b.points && a.xs1 == b.xs1 && a.xs2 == b.xs2 && a.xp1 == b.xp1
        && a.xp2 == b.xp2 && a.ys1 == b.ys1 && a.ys2 == b.ys2 && a.yp1 == b.yp1 && a.yp2 == b.yp2 && a.bounds == b.bounds;
}

bool DotLayer::GroupKey::operator==(const GroupKey& b) const
{
    return pixels == b.pixels && series == b.series && members == b.members && stamps == b.stamps;
}

void DotLayer::setCurves(std::vector<const DotCurve*> curves)
{
    m_curves = std::move(curves);
}

void DotLayer::mapPixels(const LibOrvidQt::DotCloud& cloud, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                         const QRect& bounds)
{
    PixelKey key{&cloud, cloud.pointsGeneration(), xMap.s1(), xMap.s2(), xMap.p1(), xMap.p2(),
                 yMap.s1(), yMap.s2(), yMap.p1(), yMap.p2(), bounds};
    if (m_has_pixels && m_pixel_key == key) {
        return;
    }
    mapDotPixels({{cloud.points(), cloud.size()}}, xMap, yMap, bounds, m_pixels);
    m_pixel_key = std::move(key);
    m_has_pixels = true;
    ++m_pixels_generation;
}

void DotLayer::draw(const DotCurve& curve, QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                    const QRect& bounds)
{
    const auto* series = dynamic_cast<const DotCloudSeries*>(curve.data());
    VEXOR_EXPECTS(series != nullptr);
    const LibOrvidQt::DotCloud* cloud = series->cloud();
    // The group: the curves of the same z that Qwt draws through this layer, in order.
    std::vector<std::size_t> members;
    std::vector<const DotCurve*> drawn;
    for (std::size_t i = 0; i < m_curves.size(); ++i) {
        const DotCurve* member = m_curves[i];
        const auto* data = dynamic_cast<const DotCloudSeries*>(member->data());
        if (member->isVisible() && member->z() == curve.z() && member->rasterFastPath() && data != nullptr
            && data->cloud() == cloud && data->size() > 0 && member->symbol() != nullptr) {
            members.push_back(i);
            drawn.push_back(member);
        }
    }
    if (drawn.empty() || drawn.front() != &curve || bounds.width() <= 0 || bounds.height() <= 0) {
        return;
    }
    mapPixels(*cloud, xMap, yMap, bounds);
    GroupKey key{m_pixels_generation, cloud->seriesGeneration(), members, {}};
    for (const auto* member : drawn) {
        key.stamps.push_back(symbolStampOf(*member->symbol(), *painter));
    }
    Group& group = m_groups[members.front()];
    if (!group.valid || !(group.key == key)) {
        if (group.image.size() != bounds.size()) {
            group.image = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
            group.image.fill(Qt::transparent);
        } else if (!group.touched.isEmpty()) {
            // Only what the last layer drew is cleared.
            for (int y = group.touched.top(); y <= group.touched.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(group.image.scanLine(y));
                std::fill(line + group.touched.left(), line + group.touched.right() + 1, QRgb{0});
            }
        }
        std::vector<LibOrvidQt::StampedSeries> stamped;
        for (std::size_t m = 0; m < drawn.size(); ++m) {
            const auto* data = static_cast<const DotCloudSeries*>(drawn[m]->data());
            stamped.push_back({m_pixels.data(), cloud->seriesOrder(data->seriesIndex()), data->size(), key.stamps[m],
                               drawn[m]->symbol()->boundingRect().topLeft()});
        }
        group.touched = m_compositor.composite(group.image, stamped);
        group.key = std::move(key);
        group.valid = true;
        ++m_composed;
    }
    if (!group.touched.isEmpty()) {
        painter->drawImage(bounds.topLeft() + group.touched.topLeft(), group.image, group.touched);
    }
}

} // namespace Vostra::Gui::Visualization::Dotplots
