/*
 * Lays out a scale bar with two end ticks and a label from one corner point, then paints it. The
 * layout needs no painter, so the shapes can be had without drawing.
 */
#include "liborvidgui/style/ScaleBar.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace Vostra::LibOrvidGui {

ScaleBarShapes scaleBarShapes(const ScaleBarGeometry& g)
{
    // With corner (500, 400), margin 20 and bar length 100 the bar runs from x = 380 to x = 480 at
    // y = 380.
    const int right = g.corner.x() - g.margin;
    const int base = g.corner.y() - g.margin;
    const int left = right - g.barLength;

    ScaleBarShapes shapes;
    // Spanned by (left, base) and (right, base - tickWidth): a strip just above the base line.
    shapes.bar = QRect(QPoint(left, base), QPoint(right, base - g.tickWidth));
    const int tickTop = base - g.tickHeight / 2;
    shapes.leftTick = QRect(left - g.tickWidth, tickTop, g.tickWidth, g.tickHeight);
    shapes.rightTick = QRect(right + g.tickWidth / 2, tickTop, g.tickWidth, g.tickHeight);
    shapes.textOrigin = shapes.bar.center() + QPoint(g.textOffsetX, g.textOffsetY);
    return shapes;
}

void drawScaleBar(QPainter* painter, const ScaleBarGeometry& geometry, const QString& label)
{
    const ScaleBarShapes shapes = scaleBarShapes(geometry);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QBrush(QColor(0, 0, 0, 255)), geometry.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));

    QFont font;
    font.setPointSize(geometry.fontPointSize);
    QPainterPath path;
    path.addRect(shapes.leftTick);
    path.addRect(shapes.rightTick);
    path.addRect(shapes.bar);
    path.addText(shapes.textOrigin, font, label);

    // The order matters: the white fill covers the inner half of the black stroke and leaves a
    // dark rim, readable on light and dark images.
    painter->drawPath(path);
    painter->fillPath(path, QBrush(QColor(255, 255, 255, 255)));
}

} // namespace Vostra::LibOrvidGui
