/*
 * Puts a widget into a frameless scroll area, which takes ownership of it and resizes it with the
 * view.
 */
#include "screens/selection/ScrollingStage.h"

#include <QScrollArea>

namespace Vostra::Gui {

QScrollArea* createScrollingStage(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

} // namespace Vostra::Gui
