/*
 * Answers quickly whether a point lies in one of many polygons by sorting them into square grid
 * cells. add() files a polygon under each cell its bounding box touches, or in a separate list if
 * that would be too many cells. anyContains() then needs to test only that list and the polygons
 * of the point's own cell. Polygons and bounds are stored in step, so one index serves both.
 */
#include "visualization/chamberviews/PolygonBuckets.h"

#include "libutils/Contract.h"

#include <algorithm>

namespace Vostra::OrvidGui::Vexor::Visualization {

PolygonBuckets::PolygonBuckets(std::int32_t cellSize) : m_cell_size(cellSize)
{
    VEXOR_EXPECTS(cellSize > 0);
}

void PolygonBuckets::add(const LibUtils::Polygon& polygon)
{
    const std::size_t index = m_polygons.size();
    const auto vertices = polygon.vertices();
    m_polygons.push_back(polygon);
    if (vertices.empty()) {
        // The entry is still needed to keep m_bounds in step with m_polygons.
        m_bounds.push_back({1, 1, 0, 0}); // holds nothing
        return;
    }
    Bounds bounds{vertices.front().x(), vertices.front().y(), vertices.front().x(), vertices.front().y()};
    for (const Vertex& vertex : vertices) {
        bounds.left = std::min(bounds.left, vertex.x());
        bounds.right = std::max(bounds.right, vertex.x());
        bounds.top = std::min(bounds.top, vertex.y());
        bounds.bottom = std::max(bounds.bottom, vertex.y());
    }
    m_bounds.push_back(bounds);
    // With cells of 16, a polygon spanning x 94 to 106 and y 44 to 56 covers columns 5 to 6 and
    // rows 2 to 3, so it is filed four times.
    const std::int64_t left = cellOf(bounds.left);
    const std::int64_t right = cellOf(bounds.right);
    const std::int64_t top = cellOf(bounds.top);
    const std::int64_t bottom = cellOf(bounds.bottom);
    if ((right - left + 1) * (bottom - top + 1) > mostCellsPerPolygon) {
        m_large.push_back(index);
        return;
    }
    for (std::int64_t column = left; column <= right; ++column) {
        for (std::int64_t row = top; row <= bottom; ++row) {
            m_cells[key(column, row)].push_back(index);
        }
    }
}

bool PolygonBuckets::anyContains(const Vertex& point) const
{
    for (const std::size_t polygon : m_large) {
        if (contains(polygon, point)) {
            return true;
        }
    }
    const auto cell = m_cells.find(key(cellOf(point.x()), cellOf(point.y())));
    if (cell == m_cells.end()) {
        return false;
    }
    return std::any_of(cell->second.begin(), cell->second.end(),
                       [&](std::size_t polygon) { return contains(polygon, point); });
}

bool PolygonBuckets::contains(std::size_t polygon, const Vertex& point) const
{
    // The cheap box test spares most exact tests.
    return m_bounds[polygon].holds(point) && m_polygons[polygon].contains(point);
}

std::int64_t PolygonBuckets::cellOf(std::int32_t coordinate) const
{
    // Rounded towards minus infinity, so that cells do not double up around zero.
    const std::int64_t value = coordinate;
    // With cells of 16, 0 to 15 give cell 0, -1 and -16 give -1, and -17 gives -2. Widening to 64
    // bits beforehand lets the smallest int32 be negated without overflow.
    return value >= 0 ? value / m_cell_size : -((-value + m_cell_size - 1) / m_cell_size);
}

std::int64_t PolygonBuckets::key(std::int64_t column, std::int64_t row)
{
    // Cells of int32 coordinates fit 32 bits each.
    return column * (std::int64_t{1} << 32) + row;
}

} // namespace Vostra::OrvidGui::Vexor::Visualization
