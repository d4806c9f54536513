#pragma once
// A closed polygon zone on a plot, moved whole or vertex by vertex with the left button, whose
// vertices are removed and inserted by a right click. A dashed reference shape marks where it
// stood when editing began.

#include "zoningeditor/PlotItemAbstract.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <boost/optional.hpp>

#include <memory>

namespace Vostra::ZoningEditor {

class ReferenceShape;

class PlotItemPolygon : public PlotItemAbstract
{
    Q_OBJECT

public:
    // `vertices` in plot units, in drawing order; with `withoutReference` no reference shape
    // is ever made.
    PlotItemPolygon(QwtPlot* plot, const QList<QPointF>& vertices, const QColor& colour, bool withoutReference,
                    bool locked);
    ~PlotItemPolygon() override;

    QList<QPointF> vertices() const { return m_vertices; }
    // Normal look and the plain outline; no signal.
    void setVertices(const QList<QPointF>& vertices);
    void setReferenceVertices(const QList<QPointF>& vertices);
    QList<QPointF> referenceVertices() const { return m_reference_vertices; }
    // A faint polygon is filled with alpha 15 instead of 120.
    void setColor(const QColor& colour, bool faint);
    // While the polygon is being drawn: the outline closes through `plotPoint`, which is not
    // added to the vertices.
    void preview(const QPointF& plotPoint);

    // The dashed outline where the polygon stood when editing began, or null.
    QwtPlotShapeItem* referenceShape() const noexcept;
    boost::optional<QPointF> grabbedVertex() const { return m_grabbed_vertex; }
    // The radii of the vertex markers in plot units: 1 % of the visible x and y intervals,
    // made equal in pixels.
    QSizeF markerRadii() const;

    bool hitTest(const QPointF& canvasPos) const override;
    bool isExclusive() const override { return true; }
    void remove() override;
    void highlight(const QPointF& canvasPos) override;
    void unhighlight() override;

signals:
    // The vertex list changed.
    void polygonUpdatedVertices();

protected:
    bool toPressed(const QPoint& pos, Qt::MouseButton button) override;
    bool toSelected(const QPoint& pos, Qt::MouseButton button) override;
    bool toIdle(const QPoint& pos, Qt::MouseButton button) override;
    bool toMoving(const QPoint& pos, Qt::MouseButton button) override;
    bool toOther(const QPoint& pos, Qt::MouseButton button) override;

private:
    enum class Look { Normal, Selected, Highlighted };
    void setLook(Look look);
    QPainterPath markerShape(const QPointF& canvasPos) const;
    // The first vertex within 20 pixels of `canvasPos` on each axis, as its index.
    boost::optional<int> vertexNear(const QPointF& canvasPos) const;
    // Whether the plot point lies within the hit tolerance of the edge starting at `index`
    // and projects strictly between its ends.
    bool isOnEdge(const QPointF& plotPoint, int index) const;
    boost::optional<int> edgeAt(const QPointF& plotPoint) const;
    double hitTolerance() const;
    void makeReference();
    void moveWhole(const QPoint& pos);
    void moveGrabbedVertex(const QPoint& pos);
    void editVertex(const QPoint& pos);

    QList<QPointF> m_vertices;
    QColor m_colour;
    boost::optional<QPointF> m_grabbed_vertex;
    QList<QPointF> m_reference_vertices;
    bool m_without_reference;
    int m_fill_alpha = 120;
    std::unique_ptr<ReferenceShape> m_reference_shape;
    QPointF m_last_position;
};

} // namespace Vostra::ZoningEditor
