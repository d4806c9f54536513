#include "zoningeditor/PlotItemThreshold.h"

#include <qwt_plot.h>

#include <QPen>

namespace Vostra::ZoningEditor {

namespace {

constexpr double hitPixels = 10;

} // namespace

PlotItemThreshold::PlotItemThreshold(QwtPlot* plot, double value, const QColor& colour, Qt::Orientation orientation,
                                     bool locked)
    : PlotItemAbstract(plot, locked), m_orientation(orientation), m_colour(colour), m_value(value)
{
    rebuildLine();
    setStatePen();
}

PlotItemThreshold::~PlotItemThreshold()
{
    // A plot being destroyed deletes its attached items, the reference line among them, and
    // takes each out of its list first: a line no longer listed is already gone.
    if (m_reference_line != nullptr && !plot()->itemList().contains(m_reference_line)) {
        m_reference_line = nullptr;
    }
    destroyReferenceLine();
}

QPainterPath PlotItemThreshold::linePath() const
{
    QPainterPath path;
    if (m_orientation == Qt::Vertical) {
        path.moveTo(m_value, m_line_minimum);
        path.lineTo(m_value, m_line_maximum);
    } else {
        path.moveTo(m_line_minimum, m_value);
        path.lineTo(m_line_maximum, m_value);
    }
    return path;
}

void PlotItemThreshold::rebuildLine()
{
    setShape(linePath());
}

void PlotItemThreshold::setStatePen()
{
    setPen(QPen(QBrush(m_colour), state() == Selected ? 2.4 : 1.0, Qt::SolidLine));
}

void PlotItemThreshold::setValue(double value)
{
    m_value = value;
    rebuildLine();
    plot()->replot();
}

void PlotItemThreshold::setLimits(double minimum, double maximum)
{
    m_line_minimum = minimum;
    m_line_maximum = maximum;
    rebuildLine();
}

void PlotItemThreshold::destroyReferenceLine()
{
    if (m_reference_line != nullptr) {
        m_reference_line->detach();
        delete m_reference_line;
        m_reference_line = nullptr;
    }
}

void PlotItemThreshold::replaceReferenceLine()
{
    destroyReferenceLine();
    const double value = m_value;
    m_value = m_reference_value;
    const QPainterPath reference = linePath();
    m_value = value;
    m_reference_line = new QwtPlotShapeItem(QString());
    m_reference_line->setShape(reference);
    m_reference_line->setPen(QPen(QBrush(m_colour), 1, Qt::DashLine));
    m_reference_line->setItemAttribute(QwtPlotItem::AutoScale, false);
    m_reference_line->setVisible(isVisible());
    m_reference_line->attach(plot());
    plot()->replot();
}

void PlotItemThreshold::setReferenceValue(double value)
{
    m_reference_value = value;
    replaceReferenceLine();
}

void PlotItemThreshold::refreshReference()
{
    replaceReferenceLine();
}

void PlotItemThreshold::setColor(const QColor& colour)
{
    m_colour = colour;
    setStatePen();
    replaceReferenceLine();
}

void PlotItemThreshold::setVisible(bool on)
{
    PlotItemAbstract::setVisible(on);
    if (m_reference_line != nullptr) {
        m_reference_line->setVisible(on);
    }
}

bool PlotItemThreshold::hitTest(const QPointF& canvasPos) const
{
    if (isLocked()) {
        return false;
    }
    const double tolerance = pixelsInUnits(m_orientation == Qt::Vertical ? QwtPlot::xBottom : QwtPlot::yLeft, hitPixels);
    QRectF area = shape().boundingRect();
    if (area.width() > area.height()) {
        area.adjust(0, -tolerance, 0, tolerance);
    } else {
        area.adjust(-tolerance, 0, tolerance, 0);
    }
    return area.contains(toPlotCoordinates(canvasPos));
}

void PlotItemThreshold::remove()
{
    destroyReferenceLine();
    PlotItemAbstract::remove();
}

void PlotItemThreshold::highlight(const QPointF&)
{
    if (!isLocked()) {
        setPen(QPen(QBrush(m_colour), 3, Qt::SolidLine));
    }
}

void PlotItemThreshold::unhighlight()
{
    setStatePen();
}

bool PlotItemThreshold::toPressed(const QPoint& pos, Qt::MouseButton button)
{
    if (button != Qt::LeftButton) {
        return false;
    }
    m_last_position = pos;
    return true;
}

bool PlotItemThreshold::toSelected(const QPoint& pos, Qt::MouseButton button)
{
    if (isLocked() || button != Qt::LeftButton) {
        return false;
    }
    m_last_position = pos;
    setStatePen();
    plot()->replot();
    return true;
}

bool PlotItemThreshold::toIdle(const QPoint& pos, Qt::MouseButton button)
{
    if (button != Qt::LeftButton) {
        return false;
    }
    m_last_position = pos;
    setStatePen();
    plot()->replot();
    return true;
}

bool PlotItemThreshold::toMoving(const QPoint& pos, Qt::MouseButton)
{
    if (isLocked()) {
        return false;
    }
    if (m_reference_line == nullptr) {
        m_reference_value = m_value;
        replaceReferenceLine();
    }
    emit itemIsEdited();
    const QPointF d = toPlotCoordinates(pos) - toPlotCoordinates(m_last_position);
    if (m_orientation == Qt::Vertical) {
        m_value += d.x();
    } else {
        m_value += d.y();
    }
    rebuildLine();
    m_last_position = pos;
    return true;
}

bool PlotItemThreshold::toOther(const QPoint&, Qt::MouseButton)
{
    return false;
}

} // namespace Vostra::ZoningEditor
