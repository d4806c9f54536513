#pragma once
// An axis's scale draw that labels only every n-th major tick, so that a plot whose axis scales
// itself to its data keeps the range and the ticks that scaling gives it while its labels stay
// apart on a short axis. The major ticks left unlabelled are drawn at the medium tick length, so
// that the axis reads as one with fewer major ticks.

#include <qwt_scale_draw.h>

namespace Vostra::Gui::Visualization::Dotplots {

class ThinnedLabelScaleDraw : public QwtScaleDraw
{
public:
    // Every `stride`-th major tick keeps its label (1, the default: all of them); values below 1
    // count as 1. With evenly spaced ticks, the labelled ones are those at multiples of `stride`
    // tick steps where the scale has any, so that 0, 20,000, 40,000 stay rather than 10,000,
    // 30,000. The caller repaints the axis.
    void setLabelStride(int stride);
    int labelStride() const { return m_stride; }

    // Whether `value` is drawn with its label: false only for a major tick of the scale that the
    // stride skips.
    bool isLabelled(double value) const;

    // The label of `value`; empty for a major tick left unlabelled.
    QwtText label(double value) const override;
    // The label `value` has with every tick labelled.
    QwtText fullLabel(double value) const;

protected:
    void drawTick(QPainter* painter, double value, double length) const override;

private:
    // The position of `value` among the scale's major ticks, or -1.
    int majorTickIndex(double value) const;
    // The position of the first labelled major tick.
    int firstLabelledIndex() const;

    int m_stride = 1;
};

} // namespace Vostra::Gui::Visualization::Dotplots
