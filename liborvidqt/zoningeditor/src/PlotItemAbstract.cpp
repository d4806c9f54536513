#include "zoningeditor/PlotItemAbstract.h"

#include "libutils/Contract.h"

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <cmath>

namespace Vostra::ZoningEditor {

namespace {

QwtPlot* checkedPlot(QwtPlot* plot)
{
    VEXOR_EXPECTS(plot != nullptr);
    return plot;
}

} // namespace

PlotItemAbstract::PlotItemAbstract(QwtPlot* plot, bool locked)
    : QObject(checkedPlot(plot)), QwtPlotShapeItem(QString()), m_locked(locked), m_plot(plot)
{
    setZ(10);
    setRenderHint(QwtPlotItem::RenderAntialiased, true);
    setItemAttribute(QwtPlotItem::AutoScale, false);
    attach(plot);
}

QwtPlot* PlotItemAbstract::plot() const
{
    VEXOR_EXPECTS(m_plot != nullptr);
    return m_plot;
}

void PlotItemAbstract::remove()
{
    detach();
    plot()->replot();
}

QPointF PlotItemAbstract::toPlotCoordinates(const QPointF& canvasPos) const
{
    return {plot()->canvasMap(QwtPlot::xBottom).invTransform(canvasPos.x()),
            plot()->canvasMap(QwtPlot::yLeft).invTransform(canvasPos.y())};
}

void PlotItemAbstract::setHovered(boost::optional<QPoint> pos)
{
    setHoveredFlag(pos.has_value());
    if (pos) {
        highlight(QPointF(*pos));
    } else {
        unhighlight();
    }
}

void PlotItemAbstract::itemChanged()
{
    ++m_look_revision;
    QwtPlotShapeItem::itemChanged();
}

double PlotItemAbstract::pixelsInUnits(int axis, double pixels) const
{
    const QwtScaleMap map = plot()->canvasMap(axis);
    return pixels * std::abs(map.s2() - map.s1()) / std::abs(map.p2() - map.p1());
}

} // namespace Vostra::ZoningEditor
