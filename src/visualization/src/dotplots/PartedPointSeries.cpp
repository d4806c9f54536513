#include "visualization/dotplots/PartedPointSeries.h"

#include "PointExtent.h"

#include "liborvidqt/display/OrderedTasks.h"
#include "libutils/Contract.h"

#include <algorithm>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

PointExtent extentOf(const LibOrvidQt::PointSpan& span)
{
    const QPointF* const points = span.points;
    return PointExtent::of(span.size, [points](std::size_t i) -> const QPointF& { return points[i]; });
}

} // namespace

PartedPointSeries::PartedPointSeries(std::vector<QVector<QPointF>> parts)
    : m_parts(std::move(parts)), m_spans(LibOrvidQt::spansOf(m_parts))
{
    for (const auto& span : m_spans) {
        m_starts.push_back(m_size);
        m_size += span.size;
    }
}

PartedPointSeries::PartedPointSeries(std::vector<LibOrvidQt::PointSpan> spans) : m_spans(std::move(spans))
{
    for (const auto& span : m_spans) {
        m_starts.push_back(m_size);
        m_size += span.size;
    }
}

PartedPointSeries::PartedPointSeries(std::vector<LibOrvidQt::PointSpan> spans, const QRectF& bounds)
    : PartedPointSeries(std::move(spans))
{
    d_boundingRect = bounds;
    m_bounds_known = true;
}

QPointF PartedPointSeries::sample(size_t i) const
{
    VEXOR_EXPECTS(i < m_size);
    const auto part = static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), i) - m_starts.begin()) - 1;
    return m_spans[part].points[i - m_starts[part]];
}

QRectF PartedPointSeries::boundingRect() const
{
    if (m_bounds_known) {
        return d_boundingRect;
    }
    const auto extents = LibOrvidQt::resultsInPositionOrder(m_spans.size(), [this](std::size_t k) { return extentOf(m_spans[k]); });
    PointExtent all;
    for (const auto& extent : extents) {
        all.add(extent);
    }
    d_boundingRect = all.rect();
    m_bounds_known = true;
    return d_boundingRect;
}

} // namespace Vostra::Gui::Visualization::Dotplots
