/*
 * Keeps a polygon as the closed, clockwise ring that Boost.Geometry takes by default, and tests
 * points against it. The constructor normalises once: it closes a list of three or more vertices,
 * then reverses the ring if its signed area is negative. The point test copies the ring into wider
 * coordinates on each call. A move leaves the ring pointer null, so a moved-from polygon may be
 * assigned to, copied or destroyed, but not queried.
 */
#include "libutils/Polygon.h"

#include "libutils/Contract.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/register/point.hpp>
#include <boost/geometry/geometries/register/ring.hpp>

namespace {
// Coordinates held wider than the vertices' own: the point-in-ring test subtracts coordinates
// before it widens their products, and the differences of two 32-bit values overflow 32 bits
// (a ring read from a file may span the whole range).
struct GeometryPoint {
    std::int64_t x;
    std::int64_t y;
};
using GeometryRing = std::vector<GeometryPoint>;
} // namespace

BOOST_GEOMETRY_REGISTER_POINT_2D(GeometryPoint, std::int64_t, boost::geometry::cs::cartesian, x, y)
BOOST_GEOMETRY_REGISTER_RING(GeometryRing)

namespace Vostra::LibUtils {

namespace {
GeometryRing toGeometry(const std::vector<Polygon::Vertex>& ring)
{
    GeometryRing result;
    result.reserve(ring.size());
    for (const auto& v : ring) {
        result.push_back({v.x(), v.y()});
    }
    return result;
}

// Shoelace sum over a closed ring, positive for clockwise order with y pointing up: (0,0), (0,2),
// (2,2), (2,0), (0,0) sums to 8 and gives 4. Operands become doubles before the subtraction, so no
// 32-bit step overflows.
double signedArea(const std::vector<Polygon::Vertex>& ring)
{
    double sum = 0.0;
    for (std::size_t i = 1; i < ring.size(); ++i) {
        const auto& p = ring[i - 1];
        const auto& c = ring[i];
        sum += (static_cast<double>(p.y()) - c.y()) * (static_cast<double>(c.x()) + p.x());
    }
    return 0.5 * sum;
}
} // namespace

Polygon::Polygon(const std::vector<Vertex>& vertices) : m_ring(std::make_unique<std::vector<Vertex>>(vertices))
{
    auto& ring = *m_ring;
    if (ring.size() >= 3 && ring.back() != ring.front()) {
        ring.push_back(ring.front());
    }
    // The closing vertex must already be there, or the sum would lack the last edge.
    if (ring.size() >= 4 && signedArea(ring) < 0.0) {
        std::reverse(ring.begin(), ring.end());
    }
}

Polygon::Polygon(const Polygon& other)
    : m_ring(other.m_ring ? std::make_unique<std::vector<Vertex>>(*other.m_ring) : nullptr)
{
}

Polygon::Polygon(Polygon&& other) noexcept = default;

Polygon& Polygon::operator=(const Polygon& other)
{
    if (this != &other) {
        m_ring = other.m_ring ? std::make_unique<std::vector<Vertex>>(*other.m_ring) : nullptr;
    }
    return *this;
}

Polygon& Polygon::operator=(Polygon&& other) noexcept = default;
Polygon::~Polygon() = default;

bool Polygon::contains(const Vertex& point) const
{
    VEXOR_EXPECTS(m_ring != nullptr);
    // A closed triangle has four entries; anything shorter encloses no point.
    if (m_ring->size() < 4) {
        return false;
    }
    // A point exactly on an edge or a vertex is not within the ring.
    return boost::geometry::within(GeometryPoint{point.x(), point.y()}, toGeometry(*m_ring));
}

std::vector<Polygon::Vertex> Polygon::vertices() const
{
    VEXOR_EXPECTS(m_ring != nullptr);
    return *m_ring;
}

} // namespace Vostra::LibUtils
