#include "visualization/dotplots/ThinnedLabelScaleDraw.h"

#include <qwt_scale_div.h>

#include <algorithm>
#include <cmath>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

bool sameTickValue(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

} // namespace

void ThinnedLabelScaleDraw::setLabelStride(int stride)
{
    stride = std::max(1, stride);
    if (stride != m_stride) {
        m_stride = stride;
        invalidateCache();
    }
}

int ThinnedLabelScaleDraw::majorTickIndex(double value) const
{
    const QList<double> ticks = scaleDiv().ticks(QwtScaleDiv::MajorTick);
    for (int i = 0; i < ticks.size(); ++i) {
        if (sameTickValue(ticks[i], value)) {
            return i;
        }
    }
    return -1;
}

int ThinnedLabelScaleDraw::firstLabelledIndex() const
{
    const QList<double> ticks = scaleDiv().ticks(QwtScaleDiv::MajorTick);
    if (ticks.size() < 2) {
        return 0;
    }
    const double step = ticks[1] - ticks[0];
    for (int i = 2; i < ticks.size(); ++i) {
        if (!sameTickValue(ticks[i] - ticks[i - 1], step)) {
            return 0; // unevenly spaced, as on a logarithmic scale: count from the first
        }
    }
    const double labelStep = step * m_stride;
    for (int i = 0; i < std::min(m_stride, static_cast<int>(ticks.size())); ++i) {
        const double multiples = ticks[i] / labelStep;
        if (sameTickValue(multiples, std::round(multiples))) {
            return i;
        }
    }
    return 0;
}

bool ThinnedLabelScaleDraw::isLabelled(double value) const
{
    if (m_stride == 1) {
        return true;
    }
    const int index = majorTickIndex(value);
    if (index < 0) {
        return true;
    }
    const int offset = index - firstLabelledIndex();
    return (offset % m_stride + m_stride) % m_stride == 0;
}

QwtText ThinnedLabelScaleDraw::label(double value) const
{
    return isLabelled(value) ? fullLabel(value) : QwtText();
}

QwtText ThinnedLabelScaleDraw::fullLabel(double value) const
{
    return QwtScaleDraw::label(value);
}

void ThinnedLabelScaleDraw::drawTick(QPainter* painter, double value, double length) const
{
    if (length == tickLength(QwtScaleDiv::MajorTick) && majorTickIndex(value) >= 0 && !isLabelled(value)) {
        length = tickLength(QwtScaleDiv::MediumTick);
    }
    QwtScaleDraw::drawTick(painter, value, length);
}

} // namespace Vostra::Gui::Visualization::Dotplots
