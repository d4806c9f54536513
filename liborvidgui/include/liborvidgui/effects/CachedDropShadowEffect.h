#pragma once
// A drop shadow for a widget that fills its rectangle opaquely, such as a pop-up's frame.
// Qt's QGraphicsDropShadowEffect renders and blurs the whole widget again whenever any child
// repaints (a progress bar's every step); this one blurs the widget's rectangle once per size
// and otherwise paints the widget straight, so that a child's repaint costs what it costs
// without the effect. The shadow is Qt's own blur, with Qt's parameters.

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>
#include <QRectF>

namespace Vostra::LibOrvidGui {

class CachedDropShadowEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    // QGraphicsDropShadowEffect's blur radius, colour and offset.
    CachedDropShadowEffect(qreal blurRadius, const QColor& color, const QPointF& offset, QObject* parent = nullptr);

    // The widget and the shadow around it, as QGraphicsDropShadowEffect has it.
    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    // The shadow of an opaque rectangle of `size` at the pixel ratio `ratio`, over its
    // bounding rectangle and cut out where the rectangle lies.
    QImage shadowOf(const QSizeF& size, qreal ratio) const;

    qreal m_blur_radius;
    QColor m_color;
    QPointF m_offset;
    QImage m_shadow;
    QSizeF m_shadow_size;
    qreal m_shadow_ratio = 0.0;
};

} // namespace Vostra::LibOrvidGui
