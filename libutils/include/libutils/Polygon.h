#pragma once

#include "libutils/Pimpl.h"
#include "libutils/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vostra::LibUtils {

// A closed polygon of integer vertices, stored as a clockwise ring (y up).
class Polygon {
public:
    using Vertex = Point<std::int32_t, 2>;

    explicit Polygon(const std::vector<Vertex>& vertices);
    Polygon(const Polygon& other);
    Polygon(Polygon&& other) noexcept;
    Polygon& operator=(const Polygon& other);
    Polygon& operator=(Polygon&& other) noexcept;
    ~Polygon();

    // True when the point lies strictly inside; boundary points are outside.
    bool contains(const Vertex& point) const;
    // The stored ring, closing vertex included.
    std::vector<Vertex> vertices() const;

private:
    std::unique_ptr<std::vector<Vertex>> m_ring;
};

// The exclusion polygons of one chamber.
using PolygonContainer_t = std::vector<Polygon>;

} // namespace Vostra::LibUtils
