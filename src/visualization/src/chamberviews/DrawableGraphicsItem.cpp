/*
 * Keeps a list of circles and crosses and paints them as one graphics item instead of one item per
 * mark. The list order is the painting order, and the same list answers which shape lies under a
 * point and where the centres are. The image size alone sets the bounding rectangle, so it has to
 * be set before the shapes can show. Clearing requests a repaint while adding does not; since Qt
 * defers that repaint, shapes added straight after a clear are included in it.
 */
#include "visualization/chamberviews/DrawableGraphicsItem.h"

#include <QLineF>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QVector>

namespace Vostra::Gui::Visualization::ChamberWidgets {

namespace {

// The square a shape paints into, with room for its pen.
QRectF reachOf(const DrawableShape& shape)
{
    // A shape of size 6 with a pen 0.5 wide reaches 7.5, which gives a square of side 15 around
    // its centre.
    const double reach = shape.size + shape.pen.widthF() + 1.0;
    return {shape.centre.x() - reach, shape.centre.y() - reach, 2 * reach, 2 * reach};
}

} // namespace

DrawableGraphicsItem::DrawableGraphicsItem()
{
    // The exposed rectangle lets a zoomed-in view skip the marks outside it.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

DrawableGraphicsItem::~DrawableGraphicsItem() = default;

QRectF DrawableGraphicsItem::boundingRect() const
{
    return m_image_size.isValid() ? QRectF(QPointF(0, 0), QSizeF(m_image_size)) : QRectF();
}

void DrawableGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* /*widget*/)
{
    const QRectF exposed = option != nullptr ? option->exposedRect : boundingRect();
    // Runs of crosses with one pen go to the painter as one list of lines.
    QVector<QLineF> lines;
    const QPen* linePen = nullptr;
    const auto flushLines = [&] {
        // The empty check also covers the time before the first cross, when linePen is still null.
        if (!lines.isEmpty()) {
            painter->setPen(*linePen);
            painter->setBrush(Qt::NoBrush);
            painter->drawLines(lines);
            lines.clear();
        }
    };
    for (const DrawableShape& shape : m_shapes) {
        // A cross skipped here does not end the run, so visible crosses on both sides of it stay
        // in one batch.
        if (!exposed.intersects(reachOf(shape))) {
            continue;
        }
        const double x = shape.centre.x();
        const double y = shape.centre.y();
        const double size = shape.size;
        if (shape.kind == DrawableShape::Cross) {
            if (linePen != nullptr && !(*linePen == shape.pen)) {
                flushLines();
            }
            // Points into m_shapes, which holds still while painting.
            linePen = &shape.pen;
            lines.append(QLineF(x - size, y - size, x + size, y + size));
            lines.append(QLineF(x - size, y + size, x + size, y - size));
            continue;
        }
        // Pending crosses must be painted before this circle, or they would end up above a shape
        // added after them.
        flushLines();
        painter->setPen(shape.pen);
        painter->setBrush(shape.brush);
        painter->drawEllipse(QRectF(x - size, y - size, 2 * size, 2 * size));
    }
    flushLines();
}

void DrawableGraphicsItem::addCircle(QPointF centre, int radius, const QPen& pen, const QBrush& brush)
{
    m_shapes.push_back({DrawableShape::Circle, centre, radius, pen, brush});
}

void DrawableGraphicsItem::addCross(QPointF centre, int halfWidth, const QPen& pen)
{
    m_shapes.push_back({DrawableShape::Cross, centre, halfWidth, pen, QBrush(Qt::NoBrush)});
}

void DrawableGraphicsItem::clearShapes()
{
    m_shapes.clear();
    update();
}

boost::optional<QPointF> DrawableGraphicsItem::shapeAt(QPointF point) const
{
    for (const DrawableShape& shape : m_shapes) {
        // The hit area is a disc slightly smaller than the shape: size 10 gives a reach of 9, so a
        // point 8 away hits and a point exactly 9 away misses. Where discs overlap, the shape
        // added first is returned.
        const double reach = 0.9 * shape.size;
        const double dx = shape.centre.x() - point.x();
        const double dy = shape.centre.y() - point.y();
        if (reach * reach > dx * dx + dy * dy) {
            return shape.centre;
        }
    }
    return boost::none;
}

ShapeCentres DrawableGraphicsItem::shapeCentres() const
{
    ShapeCentres centres;
    for (const DrawableShape& shape : m_shapes) {
        centres.insert(shape.centre);
    }
    return centres;
}

void DrawableGraphicsItem::setImageSize(QSize size)
{
    // Qt needs this call before the bounding rectangle changes, or the scene's index would keep
    // the old area.
    prepareGeometryChange();
    m_image_size = size;
}

} // namespace Vostra::Gui::Visualization::ChamberWidgets
