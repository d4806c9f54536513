#include "visualization/dotplots/TickCountFitter.h"

#include "libutils/Contract.h"

#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vostra::Gui::Visualization::Dotplots {

TickCountFitter::TickCountFitter(QwtPlot* plot, std::vector<int> axes)
    : QObject(plot), m_plot(plot), m_axes(std::move(axes))
{
    VEXOR_EXPECTS(plot != nullptr);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
        m_tickCeiling[axis] = plot->axisMaxMajor(axis);
        m_fittedTicks[axis] = m_tickCeiling[axis];
    }
    for (const int axis : m_axes) {
        connect(plot->axisWidget(axis), &QwtScaleWidget::scaleDivChanged, this, [this, axis] { fitAxis(axis); });
    }
}

void TickCountFitter::fit()
{
    for (const int axis : m_axes) {
        fitAxis(axis);
    }
}

void TickCountFitter::fitAxis(int axis)
{
    const QwtScaleWidget* scale = m_plot->axisWidget(axis);
    if (scale == nullptr || !m_plot->axisEnabled(axis)) {
        return;
    }
    if (m_plot->axisMaxMajor(axis) != m_fittedTicks[axis]) {
        m_tickCeiling[axis] = m_plot->axisMaxMajor(axis); // the owner set its own number
    }
    // An axis that scales itself to its data aligns its range to its ticks: fewer ticks would
    // widen the range, so it gets the owner's number back.
    if (m_plot->axisAutoScale(axis)) {
        if (m_fittedTicks[axis] != m_tickCeiling[axis]) {
            m_fittedTicks[axis] = m_tickCeiling[axis];
            m_plot->setAxisMaxMajor(axis, m_tickCeiling[axis]);
            m_plot->updateAxes();
        }
        return;
    }
    const bool horizontal = axis == QwtPlot::xBottom || axis == QwtPlot::xTop;
    const QwtInterval range = m_plot->axisScaleDiv(axis).interval().normalized();
    const QFont font = scale->font();
    double extent = 0;
    for (const double value : {range.minValue(), range.maxValue(), (range.minValue() + range.maxValue()) / 2}) {
        const QSizeF size = m_plot->axisScaleDraw(axis)->labelSize(font, value);
        extent = std::max(extent, horizontal ? size.width() : size.height());
    }
    const double gap = QFontMetricsF(font).height() / 2;
    const QRect canvasRect = m_plot->canvas()->contentsRect();
    const double length = horizontal ? canvasRect.width() : canvasRect.height();
    if (length <= 0 || extent <= 0) {
        return;
    }
    int fitting = std::max(1, static_cast<int>(std::floor(length / (extent + gap))));
    if (fitting < 2 && length >= 2 * extent) {
        fitting = 2; // two labels touching beat a lone one
    }
    const int wanted = std::min(m_tickCeiling[axis], fitting);
    m_fittedTicks[axis] = wanted;
    if (wanted != m_plot->axisMaxMajor(axis)) {
        m_plot->setAxisMaxMajor(axis, wanted);
        m_plot->updateAxes();
    }
}

} // namespace Vostra::Gui::Visualization::Dotplots
