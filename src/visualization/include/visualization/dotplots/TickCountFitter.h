#pragma once
// Keeps the tick labels of a plot's axes apart: lowers the number of major ticks of each so
// that its labels, with a gap of half a line height, fit the axis's current length, and gives
// the ticks back as the axis grows, never above the number the plot's owner asked for. It
// refits whenever an axis's scale changes; the plot calls fit() after a resize. An axis while it
// scales itself to its data keeps the owner's number, since its number of ticks takes part in
// its range; when its scale draw is a ThinnedLabelScaleDraw, only every n-th of its labels is
// shown instead, so that its range and its bars stay as the scaling made them.

#include <qwt_plot.h>

#include <QObject>

#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {

class ThinnedLabelScaleDraw;

class TickCountFitter : public QObject
{
    Q_OBJECT

public:
    // A child of `plot` (not null), which it fits from now on on `axes` (QwtPlot axis ids).
    TickCountFitter(QwtPlot* plot, std::vector<int> axes);

    void fit();

private:
    void fitAxis(int axis);
    // The size along the axis of the label `value` has with every label shown.
    double labelExtent(int axis, double value) const;
    // The smallest stride that keeps the labels of the axis's major ticks apart.
    int labelStrideFor(int axis) const;
    void setLabelStride(int axis, ThinnedLabelScaleDraw& draw, int stride);

    QwtPlot* m_plot;
    std::vector<int> m_axes;
    // Per axis: the most major ticks the owner asked for, and the number last set here.
    int m_tickCeiling[QwtPlot::axisCnt];
    int m_fittedTicks[QwtPlot::axisCnt];
};

} // namespace Vostra::Gui::Visualization::Dotplots
