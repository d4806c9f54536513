#include "zoningeditor/PlotItemZone.h"

#include "ItemGeometry.h"

#include "libutils/Contract.h"

#include <qwt_plot.h>

#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

namespace Vostra::ZoningEditor {

namespace {

// Zones of different ids can share an outline (threshold zones of a channel the plot does not
// show): a selected zone lies above the others, so that it is always seen.
constexpr double zoneZ = -10;
constexpr double selectedZoneZ = -9;
const QColor selectedColour(QStringLiteral("#f78c3e"));

} // namespace

PlotItemZone::PlotItemZone(QwtPlot* plot, const QList<QPointF>& vertices, const QColor& colour)
    : PlotItemAbstract(plot, true), m_colour(colour), m_vertices(vertices)
{
    VEXOR_EXPECTS(!vertices.isEmpty());
    setShape(Geometry::closedPath(vertices));
    setLook(Look::Normal);
}

void PlotItemZone::setLook(Look look)
{
    switch (look) {
    case Look::Normal:
        setPen(QPen(QBrush(m_colour.darker(110)), 1, Qt::SolidLine));
        setBrush(QBrush(m_colour, Qt::DiagCrossPattern));
        setZ(zoneZ);
        break;
    case Look::Highlighted:
        setPen(QPen(QBrush(m_colour), 2, Qt::SolidLine));
        setBrush(QBrush(m_colour.darker(110), Qt::DiagCrossPattern));
        setZ(zoneZ);
        break;
    case Look::Selected:
        setPen(QPen(QBrush(selectedColour), 1, Qt::SolidLine));
        setBrush(QBrush(selectedColour, Qt::DiagCrossPattern));
        setZ(selectedZoneZ);
        break;
    }
    emit itemIsEdited();
}

void PlotItemZone::select()
{
    m_silent = true;
    transit(Selected, QPoint(0, 0), Qt::LeftButton);
    m_silent = false;
}

void PlotItemZone::unselect()
{
    m_silent = true;
    transit(Idle, QPoint(0, 0), Qt::LeftButton);
    m_silent = false;
}

bool PlotItemZone::hitTest(const QPointF& canvasPos) const
{
    const QPointF p = toPlotCoordinates(canvasPos);
    const double t = Geometry::toSinglePrecision(pixelsInUnits(QwtPlot::xBottom, hitPixels));
    if (!shape().boundingRect().adjusted(-t, -t, t, t).contains(p)) {
        return false;
    }
    const QPolygonF outline(m_vertices.toVector());
    QPolygonF area;
    for (const QPointF& offset : {QPointF(-t, -t), QPointF(-t, t), QPointF(t, -t), QPointF(t, t)}) {
        area = area.united(outline.translated(offset));
    }
    return area.containsPoint(p, Qt::OddEvenFill);
}

void PlotItemZone::highlight(const QPointF&)
{
    if (state() != Selected) {
        setLook(Look::Highlighted);
    }
}

void PlotItemZone::unhighlight()
{
    if (state() != Selected) {
        setLook(Look::Normal);
    }
}

bool PlotItemZone::toPressed(const QPoint&, Qt::MouseButton button)
{
    return button == Qt::LeftButton;
}

bool PlotItemZone::toSelected(const QPoint&, Qt::MouseButton button)
{
    if (button != Qt::LeftButton) {
        return false;
    }
    setLook(Look::Selected);
    if (!m_silent) {
        emit checkStateModified();
    }
    return true;
}

bool PlotItemZone::toIdle(const QPoint&, Qt::MouseButton button)
{
    if (button != Qt::LeftButton) {
        return false;
    }
    setLook(Look::Normal);
    if (!m_silent) {
        emit checkStateModified();
    }
    return true;
}

} // namespace Vostra::ZoningEditor
