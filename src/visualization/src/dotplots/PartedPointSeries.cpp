#include "visualization/dotplots/PartedPointSeries.h"

#include "liborvidqt/display/OrderedTasks.h"
#include "libutils/Contract.h"

#include <algorithm>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

struct Extent {
    bool any = false;
    double left = 0, right = 0, top = 0, bottom = 0;
};

Extent extentOf(const LibOrvidQt::PointSpan& span)
{
    Extent extent;
    for (std::size_t i = 0; i < span.size; ++i) {
        const QPointF& p = span.points[i];
        if (!extent.any) {
            extent = {true, p.x(), p.x(), p.y(), p.y()};
            continue;
        }
        extent.left = std::min(extent.left, p.x());
        extent.right = std::max(extent.right, p.x());
        extent.top = std::min(extent.top, p.y());
        extent.bottom = std::max(extent.bottom, p.y());
    }
    return extent;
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
    Extent all;
    for (const auto& extent : extents) {
        if (!extent.any) {
            continue;
        }
        if (!all.any) {
            all = extent;
            continue;
        }
        all.left = std::min(all.left, extent.left);
        all.right = std::max(all.right, extent.right);
        all.top = std::min(all.top, extent.top);
        all.bottom = std::max(all.bottom, extent.bottom);
    }
    d_boundingRect = all.any ? QRectF(all.left, all.top, all.right - all.left, all.bottom - all.top) : QRectF(1.0, 1.0, -2.0, -2.0);
    m_bounds_known = true;
    return d_boundingRect;
}

} // namespace Vostra::Gui::Visualization::Dotplots
