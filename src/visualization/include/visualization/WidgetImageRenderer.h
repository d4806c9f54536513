#pragma once
// Renders the widget it is a base of into a transparent image of the widget's size.

#include <QImage>
#include <QRegion>
#include <QWidget>

namespace Vostra::OrvidGui::Vexor::Visualization {

template <class T> class WidgetImageRenderer
{
public:
    virtual ~WidgetImageRenderer() = default;

    // An ARGB32 image of the widget's size, transparent where the widget and its children
    // draw nothing (no window background).
    QImage renderAsImage()
    {
        QWidget* widget = static_cast<T*>(this);
        QImage image(widget->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        widget->render(&image, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

} // namespace Vostra::OrvidGui::Vexor::Visualization
