#include "ReferenceShape.h"

#include <qwt_plot.h>
#include <qwt_plot_shapeitem.h>

#include <QPen>

namespace Vostra::ZoningEditor {

namespace {

QPen referencePen(const QColor& colour)
{
    return QPen(QBrush(colour), 1, Qt::DashLine);
}

} // namespace

ReferenceShape::~ReferenceShape()
{
    // A plot being destroyed deletes its attached items in its order, taking each out of its
    // list first. The reference shape (z 0) comes before its item (z 10 or 20), so a shape no
    // longer listed is already gone.
    if (m_item != nullptr && !m_plot->itemList().contains(m_item)) {
        m_item = nullptr;
    }
    destroy();
}

void ReferenceShape::destroy()
{
    if (m_item != nullptr) {
        m_item->detach();
        delete m_item;
        m_item = nullptr;
    }
}

void ReferenceShape::replace(const QPainterPath& path, const QColor& colour, bool visible)
{
    destroy();
    m_item = new QwtPlotShapeItem(QString());
    m_item->setShape(path);
    m_item->setPen(referencePen(colour));
    m_item->setItemAttribute(QwtPlotItem::AutoScale, false);
    m_item->setVisible(visible);
    m_item->attach(m_plot);
    m_plot->replot();
}

void ReferenceShape::setPath(const QPainterPath& path)
{
    if (m_item != nullptr) {
        m_item->setShape(path);
    }
}

void ReferenceShape::setColour(const QColor& colour)
{
    if (m_item != nullptr) {
        m_item->setPen(referencePen(colour));
    }
}

void ReferenceShape::setVisible(bool visible)
{
    if (m_item != nullptr) {
        m_item->setVisible(visible);
    }
}

} // namespace Vostra::ZoningEditor
