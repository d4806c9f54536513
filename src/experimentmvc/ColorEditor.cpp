/*
 * A button that shows a colour and opens a colour dialog when clicked. The chosen colour is
 * stored, repainted and announced by a signal, whereas a colour set by code is not announced.
 * Painting also copies the colour into the palette, from which the dialog takes its starting
 * colour.
 */
#include "experimentmvc/ColorEditor.h"

#include <QColorDialog>
#include <QPainter>

namespace Vostra::OrvidGui::Vexor {

ColorEditor::ColorEditor(QWidget* parent) : QPushButton(parent)
{
    setAutoFillBackground(true);
    connect(this, &QPushButton::clicked, this, &ColorEditor::chooseColor);
}

void ColorEditor::setColor(QColor color)
{
    m_color = color;
    update();
}

void ColorEditor::chooseColor()
{
    adoptChosenColor(QColorDialog::getColor(palette().color(QPalette::Window), this, QString()));
}

void ColorEditor::adoptChosenColor(const QColor& color)
{
    // A cancelled dialog returns an invalid colour; the old one stays and no signal is sent.
    if (!color.isValid()) {
        return;
    }
    setColor(color);
    emit colorChanged(color);
}

void ColorEditor::enterEvent(QEvent* event)
{
    m_hovered = true;
    QPushButton::enterEvent(event);
}

void ColorEditor::leaveEvent(QEvent* event)
{
    m_hovered = false;
    QPushButton::leaveEvent(event);
}

void ColorEditor::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPalette colours = palette();
    colours.setBrush(QPalette::All, QPalette::Window, QBrush(m_color, Qt::SolidPattern));
    setPalette(colours);
    // Under the mouse the fill is 20 percent brighter; the stored colour does not change.
    const QColor fill = m_hovered ? colours.color(QPalette::Window).lighter(120) : colours.color(QPalette::Window);
    QPainter painter(this);
    painter.setPen(fill);
    painter.setBrush(fill);
    // The outline adds one pixel to the right and bottom, so a 40 by 20 button needs a 39 by 19
    // rectangle to be covered exactly.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace Vostra::OrvidGui::Vexor
