#include "visualization/dotplots/TickCountFitter.h"

#include "visualization/dotplots/ThinnedLabelScaleDraw.h"

#include "libutils/Contract.h"

#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_map.h>
#include <qwt_scale_widget.h>

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

bool isHorizontal(int axis)
{
    return axis == QwtPlot::xBottom || axis == QwtPlot::xTop;
}

} // namespace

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
    auto* thinned = dynamic_cast<ThinnedLabelScaleDraw*>(m_plot->axisScaleDraw(axis));
    // An axis that scales itself to its data aligns its range to its ticks: fewer ticks would
    // widen the range, so it gets the owner's number back, and only its labels are thinned.
    if (m_plot->axisAutoScale(axis)) {
        if (m_fittedTicks[axis] != m_tickCeiling[axis]) {
            m_fittedTicks[axis] = m_tickCeiling[axis];
            m_plot->setAxisMaxMajor(axis, m_tickCeiling[axis]);
            m_plot->updateAxes();
        }
        if (thinned != nullptr) {
            setLabelStride(axis, *thinned, labelStrideFor(axis));
        }
        return;
    }
    if (thinned != nullptr) {
        setLabelStride(axis, *thinned, 1); // the number of ticks is fitted below
    }
    const QwtInterval range = m_plot->axisScaleDiv(axis).interval().normalized();
    const QFont font = scale->font();
    double extent = 0;
    for (const double value : {range.minValue(), range.maxValue(), (range.minValue() + range.maxValue()) / 2}) {
        extent = std::max(extent, labelExtent(axis, value));
    }
    const double gap = QFontMetricsF(font).height() / 2;
    const bool horizontal = isHorizontal(axis);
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

double TickCountFitter::labelExtent(int axis, double value) const
{
    const QFont font = m_plot->axisWidget(axis)->font();
    const QwtScaleDraw* draw = m_plot->axisScaleDraw(axis);
    const auto* thinned = dynamic_cast<const ThinnedLabelScaleDraw*>(draw);
    // Measured with every label shown, so that the stride in force does not hide the widest.
    const QSizeF size = thinned != nullptr ? thinned->fullLabel(value).textSize(font) : draw->labelSize(font, value);
    return isHorizontal(axis) ? size.width() : size.height();
}

int TickCountFitter::labelStrideFor(int axis) const
{
    const QwtInterval range = m_plot->axisScaleDiv(axis).interval().normalized();
    QList<double> ticks;
    for (const double tick : m_plot->axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick)) {
        if (range.contains(tick)) {
            ticks.append(tick);
        }
    }
    if (ticks.size() < 3) {
        return 1;
    }
    const QwtScaleMap map = m_plot->canvasMap(axis);
    double extent = 0;
    double spacing = std::numeric_limits<double>::max();
    for (int i = 0; i < ticks.size(); ++i) {
        extent = std::max(extent, labelExtent(axis, ticks[i]));
        if (i > 0) {
            spacing = std::min(spacing, std::abs(map.transform(ticks[i]) - map.transform(ticks[i - 1])));
        }
    }
    const double needed = extent + QFontMetricsF(m_plot->axisWidget(axis)->font()).height() / 2;
    if (spacing <= 0 || needed <= spacing) {
        return 1;
    }
    // At least two labels, the lowest and one more, even where they would touch.
    const int stride = static_cast<int>(std::ceil(needed / spacing));
    return std::min(stride, static_cast<int>(ticks.size()) - 1);
}

void TickCountFitter::setLabelStride(int axis, ThinnedLabelScaleDraw& draw, int stride)
{
    if (draw.labelStride() == stride) {
        return;
    }
    draw.setLabelStride(stride);
    // The axis's extent may change with its labels: the plot lays itself out again.
    QwtScaleWidget* scale = m_plot->axisWidget(axis);
    scale->updateGeometry();
    scale->update();
}

} // namespace Vostra::Gui::Visualization::Dotplots
