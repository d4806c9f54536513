#include "zoningeditor/PlotItemThreshold.h"

#include "ReferenceShape.h"

#include <qwt_plot.h>

#include <QPen>

namespace Vostra::ZoningEditor {

PlotItemThreshold::PlotItemThreshold(QwtPlot* plot, double value, const QColor& colour, Qt::Orientation orientation,
                                     bool locked)
    : PlotItemAbstract(plot, locked), m_orientation(orientation), m_colour(colour), m_value(value),
      m_reference_line(std::make_unique<ReferenceShape>(plot))
{
    rebuildLine();
    setStatePen();
}

PlotItemThreshold::~PlotItemThreshold() = default;

QwtPlotShapeItem* PlotItemThreshold::referenceLine() const noexcept
{
    return m_reference_line->item();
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

void PlotItemThreshold::replaceReferenceLine()
{
    const double value = m_value;
    m_value = m_reference_value;
    const QPainterPath reference = linePath();
    m_value = value;
    m_reference_line->replace(reference, m_colour, isVisible());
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
    m_reference_line->setVisible(on);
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
    m_reference_line->destroy();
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
    if (!m_reference_line->exists()) {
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
