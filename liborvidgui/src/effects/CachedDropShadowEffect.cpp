/*
 * Paints a drop shadow from a cached image, so that repainting the content does not run the blur
 * again. draw() has shadowOf() render the image when the source size or the device pixel ratio
 * changes, then paints the live source over it. boundingRectFor() gives both the extent of the
 * image and the place where it is drawn.
 */
#include "liborvidgui/effects/CachedDropShadowEffect.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPainter>

namespace Vostra::LibOrvidGui {

CachedDropShadowEffect::CachedDropShadowEffect(qreal blurRadius, const QColor& color, const QPointF& offset,
                                               QObject* parent)
    : QGraphicsEffect(parent), m_blur_radius(blurRadius), m_color(color), m_offset(offset)
{
}

QRectF CachedDropShadowEffect::boundingRectFor(const QRectF& rect) const
{
    // For a 100 by 50 rectangle at the origin, offset (0, 4) and radius 10, the result spans -10
    // to 110 across and -6 to 64 down.
    return rect.united(rect.translated(m_offset).adjusted(-m_blur_radius, -m_blur_radius, m_blur_radius, m_blur_radius));
}

QImage CachedDropShadowEffect::shadowOf(const QSizeF& size, qreal ratio) const
{
    // Qt's blur, on a scene item of the widget's rectangle.
    const QRectF rectangle(QPointF(0, 0), size);
    const QRectF bounds = boundingRectFor(rectangle);
    QGraphicsScene scene;
    QGraphicsRectItem* item = scene.addRect(rectangle, Qt::NoPen, Qt::white);
    auto* blur = new QGraphicsDropShadowEffect;
    blur->setBlurRadius(m_blur_radius);
    blur->setColor(m_color);
    blur->setOffset(m_offset);
    item->setGraphicsEffect(blur);
    // Sized in device pixels: bounds of 120 by 70 at ratio 2 need 240 by 140.
    QImage shadow((bounds.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(ratio);
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    scene.render(&painter, QRectF(QPointF(0, 0), bounds.size()), bounds);
    // The widget is painted live over its rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // With bounds starting at (-10, -6), the cleared part starts at (10, 6) in the image.
    painter.fillRect(rectangle.translated(-bounds.topLeft()), Qt::transparent);
    painter.end();
    return shadow;
}

void CachedDropShadowEffect::draw(QPainter* painter)
{
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    // Radius, colour and offset are not compared; code that changes them later would have to reset
    // m_shadow.
    if (m_shadow.isNull() || source.size() != m_shadow_size || !qFuzzyCompare(ratio, m_shadow_ratio)) {
        m_shadow = shadowOf(source.size(), ratio);
        m_shadow_size = source.size();
        m_shadow_ratio = ratio;
    }
    painter->drawImage(boundingRectFor(source).topLeft(), m_shadow);
    drawSource(painter);
}

} // namespace Vostra::LibOrvidGui
