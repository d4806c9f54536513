#include "zoningeditor/PlotItemPolygon.h"

#include "ItemGeometry.h"
#include "ReferenceShape.h"

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <QPen>
#include <QRectF>

#include <cmath>

namespace Vostra::ZoningEditor {

namespace {

constexpr double grabPixels = 20;
constexpr int selectedFillAlpha = 60;

} // namespace

PlotItemPolygon::PlotItemPolygon(QwtPlot* plot, const QList<QPointF>& vertices, const QColor& colour,
                                 bool withoutReference, bool locked)
    : PlotItemAbstract(plot, locked), m_vertices(vertices), m_colour(colour), m_without_reference(withoutReference),
      m_reference_shape(std::make_unique<ReferenceShape>(plot))
{
    setShape(Geometry::closedPath(m_vertices));
    setLook(Look::Normal);
    setZ(20);
}

PlotItemPolygon::~PlotItemPolygon() = default;

QwtPlotShapeItem* PlotItemPolygon::referenceShape() const noexcept
{
    return m_reference_shape->item();
}

void PlotItemPolygon::setLook(Look look)
{
    double width = 1;
    int alpha = m_fill_alpha;
    if (look == Look::Selected) {
        width = 1.5;
        alpha = selectedFillAlpha;
    } else if (look == Look::Highlighted) {
        width = 3;
    }
    setPen(QPen(QBrush(m_colour), width, Qt::SolidLine));
    QColor fill = m_colour;
    fill.setAlpha(alpha);
    setBrush(QBrush(fill));
}

void PlotItemPolygon::setVertices(const QList<QPointF>& vertices)
{
    m_vertices = vertices;
    setShape(Geometry::closedPath(m_vertices));
    setLook(Look::Normal);
}

void PlotItemPolygon::setReferenceVertices(const QList<QPointF>& vertices)
{
    m_reference_vertices = vertices;
    if (m_without_reference) {
        return;
    }
    if (!m_reference_shape->exists()) {
        m_reference_shape->replace(Geometry::closedPath(m_reference_vertices), m_colour, isVisible());
    } else {
        m_reference_shape->setPath(Geometry::closedPath(m_reference_vertices));
    }
}

void PlotItemPolygon::setColor(const QColor& colour, bool faint)
{
    m_colour = colour;
    m_fill_alpha = faint ? 15 : 120;
    QPen outline = pen();
    outline.setBrush(QBrush(m_colour));
    setPen(outline);
    QColor fill = m_colour;
    fill.setAlpha(m_fill_alpha);
    setBrush(QBrush(fill));
    m_reference_shape->setColour(m_colour);
}

void PlotItemPolygon::preview(const QPointF& plotPoint)
{
    m_grabbed_vertex = plotPoint;
    setLook(Look::Selected);
    emit itemIsEdited();
    m_last_position = QPointF(plot()->canvasMap(QwtPlot::xBottom).transform(plotPoint.x()),
                              plot()->canvasMap(QwtPlot::yLeft).transform(plotPoint.y()));
    setShape(Geometry::closedPath(QList<QPointF>(m_vertices) << plotPoint));
    plot()->replot();
}

QSizeF PlotItemPolygon::markerRadii() const
{
    const QwtScaleMap xMap = plot()->canvasMap(QwtPlot::xBottom);
    const QwtScaleMap yMap = plot()->canvasMap(QwtPlot::yLeft);
    double xRadius = 0.01 * std::abs(xMap.s2() - xMap.s1());
    double yRadius = 0.01 * std::abs(yMap.s2() - yMap.s1());
    const double width = std::abs(xMap.p2() - xMap.p1());
    const double height = std::abs(yMap.p2() - yMap.p1());
    // A canvas without extent has no pixels to make the radii equal in.
    if (width > 0 && height > 0) {
        const double aspect = width / height;
        if (aspect > 1) {
            xRadius /= aspect;
        } else {
            yRadius *= aspect;
        }
    }
    return {Geometry::toSinglePrecision(xRadius), Geometry::toSinglePrecision(yRadius)};
}

boost::optional<int> PlotItemPolygon::vertexNear(const QPointF& canvasPos) const
{
    const QRectF square =
        QRectF(toPlotCoordinates(canvasPos + QPointF(-grabPixels, grabPixels)),
               toPlotCoordinates(canvasPos + QPointF(grabPixels, -grabPixels)))
            .normalized();
    for (int i = 0; i < m_vertices.size(); ++i) {
        if (square.contains(m_vertices[i])) {
            return i;
        }
    }
    return boost::none;
}

QPainterPath PlotItemPolygon::markerShape(const QPointF& canvasPos) const
{
    QPainterPath path;
    const int count = m_vertices.size();
    for (int i = 0; i < count; ++i) {
        path.moveTo(m_vertices[i]);
        path.lineTo(m_vertices[(i + 1) % count]);
        path.closeSubpath();
    }
    const QSizeF radii = markerRadii();
    const boost::optional<int> near = vertexNear(canvasPos);
    for (int i = 0; i < count; ++i) {
        const double factor = near && *near == i ? 2 : 1;
        path.addEllipse(m_vertices[i], factor * radii.width(), factor * radii.height());
    }
    return path;
}

double PlotItemPolygon::hitTolerance() const
{
    return Geometry::toSinglePrecision(pixelsInUnits(QwtPlot::xBottom, hitPixels));
}

bool PlotItemPolygon::isOnEdge(const QPointF& plotPoint, int index) const
{
    const QPointF& a = m_vertices[index];
    const QPointF& b = m_vertices[(index + 1) % m_vertices.size()];
    const float ax = static_cast<float>(a.x());
    const float ay = static_cast<float>(a.y());
    const float px = static_cast<float>(plotPoint.x()) - ax;
    const float py = static_cast<float>(plotPoint.y()) - ay;
    const float dx = static_cast<float>(b.x()) - ax;
    const float dy = static_cast<float>(b.y()) - ay;
    const float length = std::hypot(dx, dy);
    if (!(length > 0)) {
        return false;
    }
    const float distance = std::abs(dx * py - dy * px) / length;
    if (!(distance < static_cast<float>(hitTolerance()))) {
        return false;
    }
    // (B - A).(P - A) / (A - B).(P - B) > 0: both dot products are positive, since they
    // cannot both be negative. Testing them apart keeps a point on B itself off the edge.
    const float fromA = dx * px + dy * py;
    const float fromB = dx * (dx - px) + dy * (dy - py);
    return fromA > 0 && fromB > 0;
}

boost::optional<int> PlotItemPolygon::edgeAt(const QPointF& plotPoint) const
{
    for (int i = 0; i < m_vertices.size(); ++i) {
        if (isOnEdge(plotPoint, i)) {
            return i;
        }
    }
    return boost::none;
}

bool PlotItemPolygon::hitTest(const QPointF& canvasPos) const
{
    if (vertexNear(canvasPos)) {
        return true;
    }
    const QPointF p = toPlotCoordinates(canvasPos);
    const double tolerance = hitTolerance();
    if (!shape().boundingRect().adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(p)) {
        return false;
    }
    return edgeAt(p).has_value();
}

void PlotItemPolygon::remove()
{
    m_reference_shape->destroy();
    PlotItemAbstract::remove();
}

void PlotItemPolygon::highlight(const QPointF& canvasPos)
{
    setLook(Look::Highlighted);
    setShape(markerShape(canvasPos));
}

void PlotItemPolygon::unhighlight()
{
    setShape(state() == Selected ? markerShape(m_last_position) : Geometry::closedPath(m_vertices));
    setLook(Look::Normal);
}

void PlotItemPolygon::makeReference()
{
    if (m_without_reference || m_reference_shape->exists()) {
        return;
    }
    m_reference_vertices = m_vertices;
    m_reference_shape->replace(Geometry::closedPath(m_reference_vertices), m_colour, isVisible());
}

void PlotItemPolygon::moveWhole(const QPoint& pos)
{
    const QwtScaleMap xMap = plot()->canvasMap(xAxis());
    const QwtScaleMap yMap = plot()->canvasMap(yAxis());
    const QPointF d(xMap.invTransform(pos.x()) - xMap.invTransform(m_last_position.x()),
                    yMap.invTransform(pos.y()) - yMap.invTransform(m_last_position.y()));
    setShape(shape().translated(d));
    for (QPointF& vertex : m_vertices) {
        vertex += d;
    }
    emit polygonUpdatedVertices();
}

void PlotItemPolygon::moveGrabbedVertex(const QPoint& pos)
{
    const QPointF target = toPlotCoordinates(pos);
    QList<QPointF> moved = m_vertices;
    const int index = moved.indexOf(*m_grabbed_vertex);
    if (index < 0) {
        return;
    }
    moved[index] = target;
    m_grabbed_vertex = target;
    setShape(Geometry::closedPath(moved));
    m_vertices = moved;
    emit polygonUpdatedVertices();
}

void PlotItemPolygon::editVertex(const QPoint& pos)
{
    m_grabbed_vertex = boost::none;
    setLook(Look::Selected);
    makeReference();
    const boost::optional<int> near = vertexNear(pos);
    if (near && m_vertices.size() > 3) {
        m_vertices.removeAt(*near);
        emit itemIsEdited();
        emit polygonUpdatedVertices();
    } else if (const boost::optional<int> edge = edgeAt(toPlotCoordinates(pos))) {
        const int next = (*edge + 1) % m_vertices.size();
        m_vertices.insert(next, (m_vertices[*edge] + m_vertices[next]) / 2);
        emit itemIsEdited();
        emit polygonUpdatedVertices();
    }
    setShape(markerShape(pos));
    plot()->replot();
}

bool PlotItemPolygon::toPressed(const QPoint& pos, Qt::MouseButton)
{
    const boost::optional<int> near = vertexNear(pos);
    m_grabbed_vertex = near ? boost::optional<QPointF>(m_vertices[*near]) : boost::none;
    m_last_position = pos;
    return true;
}

bool PlotItemPolygon::toSelected(const QPoint& pos, Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        m_last_position = pos;
        setLook(Look::Selected);
        setShape(markerShape(pos));
        plot()->replot();
        return true;
    }
    if (button == Qt::RightButton && QPointF(pos) == m_last_position) {
        editVertex(pos);
        return true;
    }
    return false;
}

bool PlotItemPolygon::toIdle(const QPoint&, Qt::MouseButton)
{
    setShape(Geometry::closedPath(m_vertices));
    setLook(Look::Normal);
    plot()->replot();
    return true;
}

bool PlotItemPolygon::toMoving(const QPoint& pos, Qt::MouseButton)
{
    if (QPointF(pos) == m_last_position) {
        return false;
    }
    emit itemIsEdited();
    makeReference();
    if (m_grabbed_vertex) {
        setLook(Look::Selected);
        moveGrabbedVertex(pos);
    } else {
        moveWhole(pos);
    }
    m_last_position = pos;
    return true;
}

bool PlotItemPolygon::toOther(const QPoint&, Qt::MouseButton)
{
    return false;
}

} // namespace Vostra::ZoningEditor
