#include "zoningeditor/PlotNavigator.h"

#include "libutils/Contract.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_panner.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

#include <algorithm>

namespace Vostra::ZoningEditor {

namespace {

constexpr double wheelFactor = 1.05;

} // namespace

PlotNavigator::PlotNavigator(QwtPlot* plot, double xMin, double yMin)
    : m_plot(plot), m_panner(nullptr), m_current{xMin, 0, yMin, 0}
{
    VEXOR_EXPECTS(plot != nullptr);
    m_panner = new QwtPlotPanner(plot->canvas());
    m_panner->setAxisEnabled(QwtPlot::yRight, false);
    // The navigator moves the scales itself, so that it knows the interval from before the pan.
    disconnect(m_panner, SIGNAL(panned(int, int)), m_panner, SLOT(moveCanvas(int, int)));
    connect(m_panner, &QwtPlotPanner::panned, this, &PlotNavigator::onPanned);

    auto* magnifier = new QwtPlotMagnifier(plot->canvas());
    magnifier->setWheelFactor(wheelFactor);
    magnifier->setMouseButton(Qt::NoButton);
    magnifier->setAxisEnabled(QwtPlot::yRight, false);
}

QwtPlot* PlotNavigator::plot() const
{
    VEXOR_EXPECTS(m_plot != nullptr);
    return m_plot;
}

void PlotNavigator::pinXLowerToZero()
{
    m_x_lower_pinned = true;
}

void PlotNavigator::pinYLower(double value)
{
    m_pinned_y_lower = value;
    m_y_lower_pinned = true;
}

void PlotNavigator::computeDefaultView()
{
    QwtPlot* p = plot();
    const QwtScaleDiv x = p->axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv y = p->axisScaleDiv(QwtPlot::yLeft);
    p->setAxisAutoScale(QwtPlot::xBottom, true);
    p->setAxisAutoScale(QwtPlot::yLeft, true);
    p->updateAxes();
    const QwtScaleDiv& autoX = p->axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv& autoY = p->axisScaleDiv(QwtPlot::yLeft);
    m_default_view = AxesBounds{m_x_lower_pinned ? 0.0 : autoX.lowerBound(), autoX.upperBound(),
                                m_y_lower_pinned ? m_pinned_y_lower : autoY.lowerBound(), autoY.upperBound()};
    p->setAxisScale(QwtPlot::yLeft, y.lowerBound(), y.upperBound());
    p->setAxisScale(QwtPlot::xBottom, x.lowerBound(), x.upperBound());
    p->updateAxes();
}

const AxesBounds& PlotNavigator::ensureDefaultView()
{
    if (!m_default_view) {
        computeDefaultView();
    }
    return *m_default_view;
}

AxesBounds PlotNavigator::defaultView()
{
    return ensureDefaultView();
}

void PlotNavigator::setDefaultX(const QwtScaleDiv& div)
{
    ensureDefaultView();
    m_default_view->xMax = div.upperBound();
    m_default_view->xMin = m_x_lower_pinned ? 0.0 : div.lowerBound();
}

void PlotNavigator::setDefaultY(const QwtScaleDiv& div)
{
    ensureDefaultView();
    m_default_view->yMax = div.upperBound();
    m_default_view->yMin = m_y_lower_pinned ? m_pinned_y_lower : div.lowerBound();
}

void PlotNavigator::refreshDefaultX()
{
    if (!m_default_view) {
        return;
    }
    QwtPlot* p = plot();
    p->setAxisAutoScale(QwtPlot::xBottom, true);
    p->updateAxes();
    const QwtScaleDiv& x = p->axisScaleDiv(QwtPlot::xBottom);
    m_default_view->xMin = x.lowerBound();
    m_default_view->xMax = x.upperBound();
}

void PlotNavigator::resetView()
{
    const AxesBounds view = ensureDefaultView();
    QwtPlot* p = plot();
    p->setAxisScale(QwtPlot::yLeft, view.yMin, view.yMax);
    p->setAxisScale(QwtPlot::xBottom, view.xMin, view.xMax);
    p->updateAxes();
    p->replot();
    m_current = view;
    emit xAxisDivHasChanged();
}

void PlotNavigator::resetXView()
{
    const AxesBounds view = ensureDefaultView();
    QwtPlot* p = plot();
    p->setAxisScale(QwtPlot::xBottom, view.xMin, view.xMax);
    m_current.xMin = view.xMin;
    m_current.xMax = view.xMax;
    p->updateAxes();
    emit xAxisDivHasChanged();
}

AxesBounds PlotNavigator::axesBounds() const
{
    const QwtScaleDiv& x = plot()->axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv& y = plot()->axisScaleDiv(QwtPlot::yLeft);
    return {x.lowerBound(), x.upperBound(), y.lowerBound(), y.upperBound()};
}

void PlotNavigator::setCurrentX(const AxesBounds& bounds)
{
    m_current.xMax = bounds.xMax;
    m_current.xMin = m_x_lower_pinned ? 0.0 : bounds.xMin;
}

void PlotNavigator::setCurrentY(const AxesBounds& bounds)
{
    m_current.yMax = bounds.yMax;
    m_current.yMin = m_y_lower_pinned ? m_pinned_y_lower : bounds.yMin;
}

void PlotNavigator::setPanningEnabled(bool enabled)
{
    m_panner->setEnabled(enabled);
}

bool PlotNavigator::isInsideDefaultView()
{
    const AxesBounds view = ensureDefaultView();
    const AxesBounds shown = axesBounds();
    const auto leaves = [](double a, double b, double lower, double upper) {
        return std::min(a, b) < lower || std::max(a, b) > upper;
    };
    if (m_x_lower_pinned && leaves(shown.xMin, shown.xMax, view.xMin, view.xMax)) {
        return false;
    }
    return !(m_y_lower_pinned && leaves(shown.yMin, shown.yMax, view.yMin, view.yMax));
}

void PlotNavigator::onPanned(int dx, int dy)
{
    const AxesBounds view = ensureDefaultView();
    QwtPlot* p = plot();
    const QwtScaleDiv before = p->axisScaleDiv(QwtPlot::xBottom);
    QMetaObject::invokeMethod(m_panner, "moveCanvas", Q_ARG(int, dx), Q_ARG(int, dy));
    if (m_x_lower_pinned) {
        // The pinned end is held at the default bound; the other end keeps its value from
        // before the pan.
        const QwtScaleDiv& x = p->axisScaleDiv(QwtPlot::xBottom);
        const double l = x.lowerBound();
        const double u = x.upperBound();
        double newL = l;
        double newU = u;
        if (l < view.xMin) {
            newL = view.xMin;
            newU = before.upperBound();
        }
        if (u > view.xMax) {
            newL = before.lowerBound();
            newU = view.xMax;
        }
        p->setAxisScale(QwtPlot::xBottom, newL, newU);
        m_current.xMin = newL;
        m_current.xMax = newU;
        p->updateAxes();
    }
    if (m_y_lower_pinned) {
        const QwtScaleDiv& y = p->axisScaleDiv(QwtPlot::yLeft);
        double newL = y.lowerBound();
        double newU = y.upperBound();
        if (y.lowerBound() < view.yMin) {
            newL = view.yMin;
            newU = y.upperBound();
        }
        if (y.upperBound() > view.yMax) {
            newL = y.lowerBound();
            newU = view.yMax;
        }
        p->setAxisScale(QwtPlot::yLeft, newL, newU);
        m_current.yMin = newL;
        m_current.yMax = newU;
        p->updateAxes();
    }
    emit xAxisDivHasChanged();
}

void PlotNavigator::onDoubleClick(const QPoint& pos)
{
    QwtPlot* p = plot();
    if (!p->canvas()->geometry().contains(pos) || p->axisWidget(QwtPlot::yLeft)->geometry().contains(pos)) {
        emit axisCliked();
        return;
    }
    resetView();
}

} // namespace Vostra::ZoningEditor
