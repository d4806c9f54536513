#pragma once
// Which of many exclusion polygons hold a point strictly inside, without testing every
// polygon: each polygon is filed under the square cells its bounding rectangle covers, and a
// point is tested against the polygons of its cell whose bounding rectangle holds it. The
// answer is the one a test of every polygon gives.

#include "libutils/Polygon.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Vostra::OrvidGui::Vexor::Visualization {

class PolygonBuckets {
public:
    using Vertex = LibUtils::Polygon::Vertex;

    // `cellSize` in pixels, positive.
    explicit PolygonBuckets(std::int32_t cellSize);

    void add(const LibUtils::Polygon& polygon);
    // Whether one of the polygons added holds the point strictly inside.
    bool anyContains(const Vertex& point) const;

private:
    struct Bounds {
        std::int32_t left;
        std::int32_t top;
        std::int32_t right;
        std::int32_t bottom;
        bool holds(const Vertex& point) const
        {
            return point.x() >= left && point.x() <= right && point.y() >= top && point.y() <= bottom;
        }
    };

    // A polygon spanning more cells than this is tested for every point instead.
    static constexpr std::int64_t mostCellsPerPolygon = 4096;

    bool contains(std::size_t polygon, const Vertex& point) const;
    std::int64_t cellOf(std::int32_t coordinate) const;
    static std::int64_t key(std::int64_t column, std::int64_t row);

    std::int32_t m_cell_size;
    std::vector<LibUtils::Polygon> m_polygons;
    std::vector<Bounds> m_bounds;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> m_cells;
    std::vector<std::size_t> m_large;
};

} // namespace Vostra::OrvidGui::Vexor::Visualization
