#include "liborvidgui/channels/ChannelDependentParameterWidget.h"

#include <QLayout>
#include <QLayoutItem>

namespace Vostra::LibOrvidGui {

ChannelDependentParameterWidget::ChannelDependentParameterWidget(QWidget* parent)
    : QWidget(parent)
{
}

void ChannelDependentParameterWidget::updateValues()
{
    if (channelConfigurationChanged()) {
        clearChannelRows();
        buildChannelRows();
    }
    fillValues();
}

void clearLayout(QLayout* layout)
{
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            // Out of the layout at once, not only once deleted: it would stay drawn where it was.
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout* nested = item->layout()) {
            clearLayout(nested);
            nested->deleteLater();
        } else {
            delete item;
        }
    }
}

} // namespace Vostra::LibOrvidGui
