/*
 * Draws a translucent layer over a widget: a blue frame, plus a tint while highlighted. Both
 * switches repaint at once instead of waiting for the event loop.
 */
#include "gui/pickmodes/Hoverlay.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace Vostra::Gui::Hoverlay {

Hoverlay::Hoverlay(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Hoverlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse events pass through to the widget below, which therefore still gets the enter, leave
    // and click events that drive the picking.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Hoverlay::highlight()
{
    m_frame_only = false;
    repaint();
}

void Hoverlay::unhighlight()
{
    m_frame_only = true;
    repaint();
}

void Hoverlay::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (!m_frame_only) {
        // The gradient runs from the top left to the bottom right corner. Its alpha falls from 50
        // to 30 over the first tenth and rises again over the last.
        QLinearGradient tint(0, 0, width(), height());
        tint.setColorAt(0, QColor(20, 113, 183, 50));
        tint.setColorAt(0.1, QColor(20, 113, 183, 30));
        tint.setColorAt(0.9, QColor(20, 113, 183, 30));
        tint.setColorAt(1, QColor(20, 113, 183, 50));
        painter.fillRect(rect(), tint);
    }
    QPen pen = painter.pen();
    pen.setColor(QColor(QStringLiteral("#54aad1")));
    pen.setWidth(2);
    painter.setPen(pen);
    // The 2-pixel line lies inside the widget on all four sides.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

} // namespace Vostra::Gui::Hoverlay
