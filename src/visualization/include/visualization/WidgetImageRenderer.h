#pragma once
// Renders the widget it is a base of into a transparent image of the widget's size, without
// the controls that only the screen shows (the settings button).

#include <QImage>
#include <QRegion>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace Vostra::OrvidGui::Vexor::Visualization {

// The dynamic property that keeps a child out of the images when true.
inline constexpr const char* screenOnlyProperty = "vexorScreenOnly";

template <class T> class WidgetImageRenderer
{
public:
    virtual ~WidgetImageRenderer() = default;

    // An ARGB32 image of the widget's size, transparent where the widget and its children
    // draw nothing (no window background); children marked screen-only are left out.
    QImage renderAsImage()
    {
        QWidget* widget = static_cast<T*>(this);
        std::vector<QWidget*> hidden;
        for (auto* child : widget->findChildren<QWidget*>()) {
            if (child->property(screenOnlyProperty).toBool() && child->isVisible()) {
                child->setVisible(false);
                hidden.push_back(child);
            }
        }
        QImage image(widget->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        widget->render(&image, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        for (auto* child : hidden) {
            child->setVisible(true);
        }
        return image;
    }
};

} // namespace Vostra::OrvidGui::Vexor::Visualization
