#include "visualization/dotplots/ClickableSlider.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace Vostra::Gui::Visualization::Dotplots {

ClickableSlider::ClickableSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void ClickableSlider::mousePressEvent(QMouseEvent* event)
{
    const int position = sliderPosition();
    QSlider::mousePressEvent(event);
    setValue(position);
}

void ClickableSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const bool vertical = orientation() == Qt::Vertical;
        const float offset = vertical ? static_cast<float>(event->y()) : static_cast<float>(std::max(0, event->x()));
        const float length = static_cast<float>(vertical ? height() : width());
        const float span = static_cast<float>(maximum() - std::max(minimum(), 0));
        setValue(minimum() + static_cast<int>(std::round(offset / length * span)));
        event->accept();
    }
    QSlider::mouseReleaseEvent(event);
}

} // namespace Vostra::Gui::Visualization::Dotplots
