/*
 * Manages the yellow exclusion polygons on a chamber image, from mouse input to the integer
 * polygons handed out by polygons(). Finished polygons live in m_polygon_items, and the one being
 * drawn lives in m_edge_items as a chain of lines. Drawing runs through addVertex(),
 * moveLastVertex() or placeLastVertex(), then closePolygon(), which leaves the edges in place
 * until clearPolygonInProgress() is called. A simple click works on finished polygons instead: it
 * removes the one under the point or encloses the droplet found there.
 */
#include "visualization/chamberviews/ExclusionHandler.h"

#include "visualization/chamberviews/PolygonBuckets.h"

#include "libutils/Contract.h"

#include <QBrush>
#include <QColor>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QPen>
#include <QPolygonF>

#include <gsl/narrow>

#include <array>
#include <cmath>

namespace Vostra::OrvidGui::Vexor::Visualization {

namespace {

using Vertex = LibUtils::Polygon::Vertex;

// Offsets of the single-droplet octagon from its centre, in pixels.
constexpr std::array<std::array<int, 2>, 8> octagonOffsets{
    {{0, 6}, {4, 4}, {6, 0}, {4, -4}, {0, -6}, {-4, -4}, {-6, 0}, {-4, 4}}};

// Cells a little larger than an octagon, so that most points meet one or two polygons.
constexpr std::int32_t bucketCellSize = 16;

const QColor exclusionFill(255, 255, 0, 100);

// Half away from zero, then a checked conversion.
std::int32_t roundedCoordinate(double value)
{
    return gsl::narrow<std::int32_t>(std::round(value));
}

Vertex roundedVertex(const QPointF& point)
{
    // gsl::narrow throws when a rounded coordinate does not fit 32 bits, so no vertex wraps around
    // silently.
    return {roundedCoordinate(point.x()), roundedCoordinate(point.y())};
}

QPolygonF ringOf(const LibUtils::Polygon& polygon)
{
    QPolygonF ring;
    for (const Vertex& vertex : polygon.vertices()) {
        ring << QPointF(vertex.x(), vertex.y());
    }
    return ring;
}

LibUtils::Polygon octagonAround(QPoint centre)
{
    std::vector<Vertex> vertices;
    vertices.reserve(octagonOffsets.size());
    for (const auto& offset : octagonOffsets) {
        // Around (100, 50) the ring starts at (100, 56), then (104, 54) and (106, 50), and spans
        // 12 pixels each way.
        vertices.push_back({centre.x() + offset[0], centre.y() + offset[1]});
    }
    return LibUtils::Polygon(vertices);
}

} // namespace

ExclusionHandler::~ExclusionHandler()
{
    // The items are owned here, and a QGraphicsItem takes itself out of its scene when deleted.
    qDeleteAll(m_edge_items);
    qDeleteAll(m_polygon_items);
}

void ExclusionHandler::addPolygon(const LibUtils::Polygon& polygon)
{
    auto* item = new QGraphicsPolygonItem(ringOf(polygon));
    // At the origin, item coordinates equal the coordinates of the polygon passed in.
    item->setPos(0, 0);
    item->setPen(QPen(Qt::yellow));
    item->setBrush(QBrush(exclusionFill));
    addItemToScene(item);
    m_polygon_items.append(item);
}

void ExclusionHandler::addDropletPolygon(QPoint centre)
{
    addPolygon(octagonAround(centre));
}

void ExclusionHandler::addDropletPolygonsOutsidePolygons(const std::vector<QPointF>& centres)
{
    PolygonBuckets buckets(bucketCellSize);
    for (const LibUtils::Polygon& polygon : polygons()) {
        buckets.add(polygon);
    }
    for (const QPointF& centre : centres) {
        // The rounded pixel serves both the test and the octagon, so the two agree on where the
        // droplet is.
        const QPoint pixel = centre.toPoint();
        if (buckets.anyContains({pixel.x(), pixel.y()})) {
            continue;
        }
        const LibUtils::Polygon octagon = octagonAround(pixel);
        addPolygon(octagon);
        // New octagons count as cover for later centres. After (100, 50) has its octagon, (103,
        // 50) falls inside it and is skipped, while (110, 50) gets its own; the outcome thus
        // depends on the order of the centres.
        buckets.add(octagon);
    }
}

QGraphicsPolygonItem* ExclusionHandler::polygonContaining(QPointF point) const
{
    for (QGraphicsPolygonItem* item : m_polygon_items) {
        // The point is moved into the item's own coordinates first. With the winding rule, an area
        // that a self-crossing outline goes round twice in the same direction still counts as
        // inside.
        if (item->polygon().containsPoint(point - item->pos(), Qt::WindingFill)) {
            return item;
        }
    }
    return nullptr;
}

void ExclusionHandler::removePolygon(QGraphicsPolygonItem* item)
{
    // Searching from the end finds the item at once when removeAllPolygons() takes them off the
    // back.
    const int position = m_polygon_items.lastIndexOf(item);
    VEXOR_EXPECTS(position >= 0);
    removeItemFromScene(item);
    m_polygon_items.removeAt(position);
    // Deleted only after the scene and the list have let go of it.
    delete item;
}

void ExclusionHandler::removeAllPolygons()
{
    // From the last: the scene takes its newest items out without renumbering the others.
    while (!m_polygon_items.isEmpty()) {
        removePolygon(m_polygon_items.back());
    }
}

LibUtils::PolygonContainer_t ExclusionHandler::polygons() const
{
    LibUtils::PolygonContainer_t result;
    result.reserve(static_cast<std::size_t>(m_polygon_items.size()));
    for (const QGraphicsPolygonItem* item : m_polygon_items) {
        std::vector<Vertex> vertices;
        for (const QPointF& vertex : item->polygon()) {
            // Adding the item's position undoes the shift made in polygonContaining(), so both
            // agree even for an item that is not at the origin.
            vertices.push_back(roundedVertex(vertex + item->pos()));
        }
        result.emplace_back(vertices);
    }
    return result;
}

void ExclusionHandler::addVertex(QPointF point)
{
    // The edge starts with no length; moveLastVertex() then stretches its end while its start
    // stays fixed.
    auto* edge = new QGraphicsLineItem(QLineF(point, point));
    edge->setPen(QPen(Qt::yellow));
    addItemToScene(edge);
    m_edge_items.append(edge);
}

void ExclusionHandler::closePolygon()
{
    VEXOR_EXPECTS(!m_edge_items.isEmpty());
    // The start of the first edge plus the end of each edge gives the corners: edges A-B and B-C
    // yield A, B, C. The side from C back to A is implied.
    std::vector<Vertex> vertices{roundedVertex(m_edge_items.front()->line().p1())};
    for (const QGraphicsLineItem* edge : m_edge_items) {
        vertices.push_back(roundedVertex(edge->line().p2()));
    }
    addPolygon(LibUtils::Polygon(vertices));
}

void ExclusionHandler::placeLastVertex(QPointF point)
{
    moveLastVertex(point);
}

void ExclusionHandler::moveLastVertex(QPointF point)
{
    VEXOR_EXPECTS(!m_edge_items.isEmpty());
    QGraphicsLineItem* edge = m_edge_items.back();
    edge->setLine(QLineF(edge->line().p1(), point));
}

void ExclusionHandler::clearPolygonInProgress()
{
    for (QGraphicsLineItem* edge : m_edge_items) {
        removeItemFromScene(edge);
        delete edge;
    }
    m_edge_items.clear();
}

void ExclusionHandler::onSimpleClick(QPointF point)
{
    // Removal comes first, so a second click on an enclosed droplet takes its polygon away instead
    // of adding another.
    if (QGraphicsPolygonItem* item = polygonContaining(point)) {
        removePolygon(item);
        return;
    }
    if (const auto droplet = dropletAt(point)) {
        addDropletPolygon(droplet->toPoint());
    }
}

bool ExclusionHandler::hasPolygonInProgress() const
{
    return !m_edge_items.isEmpty();
}

bool ExclusionHandler::hasTooFewVertices() const
{
    // A single edge has only two corners, which enclose no area. With no edge at all this is
    // false, so hasPolygonInProgress() has to be asked separately.
    return m_edge_items.size() == 1;
}

void ExclusionHandler::onAlternateClick(QPointF /*point*/) {}

} // namespace Vostra::OrvidGui::Vexor::Visualization
