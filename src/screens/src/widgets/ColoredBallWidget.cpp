/*
 * Shows a filled disc whose colour can be changed at run time; the outer widget wraps the inner
 * one, which does the painting, in a layout without margins.
 */
#include "screens/widgets/ColoredBallWidget.h"

#include <QPainter>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace Impl {

ColoredBallWidget::ColoredBallWidget(QColor color, int size, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFixedSize(size, size);
}

void ColoredBallWidget::setColor(QColor color)
{
    m_color = color;
    update();
}

void ColoredBallWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_color);
    painter.setBrush(QBrush(m_color, Qt::SolidPattern));
    // The inset grows with the size and is at least 1. For a size of 20 it is 20 / 6 + 1 = 4, so
    // the disc is 12 wide.
    const int inset = width() / 6 + 1;
    painter.drawEllipse(rect().adjusted(inset, inset, -inset, -inset));
}

} // namespace Impl

ColoredBallWidget::ColoredBallWidget(QColor color, int size, QWidget* parent)
    : QWidget(parent), m_ball(new Impl::ColoredBallWidget(color, size, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_ball);
}

void ColoredBallWidget::changeColor(QColor new_color)
{
    m_ball->setColor(new_color);
}

} // namespace Vostra::Gui
