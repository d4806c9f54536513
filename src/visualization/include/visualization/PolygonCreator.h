#pragma once
// The right-click gesture that draws a polygon, one vertex per click, independent of what
// the polygon is drawn on: a chamber image, a dot plot. Implementations keep the edges drawn
// so far and decide what a finished polygon, a plain click and an alternate click do.
//
// Control + right click starts a polygon or adds a vertex; a plain right click fixes the last
// vertex and closes the polygon, or discards it while it has only two vertices.

#include <QPointF>

namespace Vostra::OrvidGui::Vexor::Visualization {

class PolygonCreator {
public:
    PolygonCreator() = default;
    PolygonCreator(const PolygonCreator&) = delete;
    PolygonCreator& operator=(const PolygonCreator&) = delete;
    virtual ~PolygonCreator();

    // One click of the gesture at `point`. `control`: the Control key is held; `alternate`:
    // the caller's second modifier (a click with it and without Control, while nothing is
    // being drawn, goes to onAlternateClick).
    void mousePressed(QPointF point, bool control, bool alternate);
    // While a polygon is being drawn, its last edge follows the pointer.
    void mouseMoved(QPointF point);
    // Discards the polygon being drawn (there must be one); no polygon is created.
    void finishPolygon();
    bool isCreatingPolygon() const;

protected:
    // Starts a new edge at the point.
    virtual void addVertex(QPointF point) = 0;
    // Turns the edges drawn so far into a finished polygon.
    virtual void closePolygon() = 0;
    // Fixes the end of the current edge at the point.
    virtual void placeLastVertex(QPointF point) = 0;
    // Moves the end of the current edge with the pointer.
    virtual void moveLastVertex(QPointF point) = 0;
    // Removes the edges of the polygon being drawn.
    virtual void clearPolygonInProgress() = 0;
    // A plain click while nothing is being drawn.
    virtual void onSimpleClick(QPointF point) = 0;
    virtual bool hasPolygonInProgress() const = 0;
    // The polygon being drawn cannot be closed yet.
    virtual bool hasTooFewVertices() const = 0;
    // An alternate click without Control while nothing is being drawn.
    virtual void onAlternateClick(QPointF point) = 0;
};

} // namespace Vostra::OrvidGui::Vexor::Visualization
