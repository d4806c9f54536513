/*
 * Paints the channel's colour as a filled ellipse over an ordinary checkable push button, whose
 * own face is drawn first.
 */
#include "liborvidgui/channels/ChannelButton.h"

#include "liborvidgui/style/Styles.h"

#include <QPainter>

namespace Vostra::LibOrvidGui {

ChannelButton::ChannelButton(const QColor& color, QWidget* parent)
    : QPushButton(parent)
    , m_color(color)
{
    setCheckable(true);
    setSmallButtonStyleSheet(this, 0);
}

QSize ChannelButton::sizeHint() const
{
    return QSize(32, 32);
}

void ChannelButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(m_color, Qt::SolidPattern));
    const QRect area = rect();
    // On a 32 by 32 button the integer centre is (15, 15), so the added point gives (16, 16); both
    // radii are cut from 9.6 to 9.
    painter.drawEllipse(QPointF(area.center() + QPoint(1, 1)), static_cast<int>(0.3 * area.width()),
        static_cast<int>(0.3 * area.height()));
}

} // namespace Vostra::LibOrvidGui
