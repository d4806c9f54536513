#pragma once
// The droplet-exclusion tool of a chamber image view: the polygon being drawn as line items,
// the finished exclusion polygons as polygon items of the view's scene (scene coordinates are
// image pixels), their conversion to and from the integer polygons the experiment stores, and
// the small polygon that a plain right click on a droplet puts around it.

#include "visualization/PolygonCreator.h"

#include "libutils/Polygon.h"

#include <QList>
#include <QPoint>
#include <QPointF>

#include <boost/optional.hpp>

#include <vector>

class QGraphicsItem;
class QGraphicsLineItem;
class QGraphicsPolygonItem;

namespace Vostra::OrvidGui::Vexor::Visualization {

class ExclusionHandler : public PolygonCreator {
public:
    ExclusionHandler() = default;
    // Deletes the items still held (deleting an item takes it out of its scene).
    ~ExclusionHandler() override;

    // One polygon item with the polygon's closed ring, appended.
    void addPolygon(const LibUtils::Polygon& polygon);
    // The octagon of radius 6 on the axes and 4 on the diagonals around `centre`.
    void addDropletPolygon(QPoint centre);
    // An octagon around each centre, rounded to the nearest pixel, that no exclusion polygon
    // (those added for earlier centres included) holds strictly inside, as the experiment
    // tests its exclusions: a centre on an edge gets its octagon, so that applying excludes
    // every droplet of the list.
    void addDropletPolygonsOutsidePolygons(const std::vector<QPointF>& centres);
    // The first exclusion polygon (creation order) that contains the point, or null.
    QGraphicsPolygonItem* polygonContaining(QPointF point) const;
    // Takes the item (one of the exclusion polygons, contract) out of the scene and deletes it.
    void removePolygon(QGraphicsPolygonItem* item);
    void removeAllPolygons();
    // The exclusion polygons in creation order, vertices rounded half away from zero; a
    // coordinate beyond the int range throws gsl::narrowing_error.
    LibUtils::PolygonContainer_t polygons() const;
    int polygonCount() const { return m_polygon_items.size(); }

protected:
    // The centre of the droplet mark under the point, if any.
    virtual boost::optional<QPointF> dropletAt(QPointF point) const = 0;
    virtual void addItemToScene(QGraphicsItem* item) = 0;
    virtual void removeItemFromScene(QGraphicsItem* item) = 0;

    void addVertex(QPointF point) override;
    void closePolygon() override;
    void placeLastVertex(QPointF point) override;
    void moveLastVertex(QPointF point) override;
    void clearPolygonInProgress() override;
    // Removes the first exclusion polygon under the point; else excludes the droplet under it.
    void onSimpleClick(QPointF point) override;
    bool hasPolygonInProgress() const override;
    bool hasTooFewVertices() const override;
    void onAlternateClick(QPointF point) override;

private:
    QList<QGraphicsPolygonItem*> m_polygon_items;
    QList<QGraphicsLineItem*> m_edge_items;
};

} // namespace Vostra::OrvidGui::Vexor::Visualization
