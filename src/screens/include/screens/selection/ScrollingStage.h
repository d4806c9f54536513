#pragma once
// The work area of a stage screen, which scrolls once the screen is smaller than what the
// area needs, so that no stage holds the main window at its own size.

#include <QScrollArea>

namespace Vostra::Gui {

// A frameless scroll area without parent that takes `content` over and resizes it with itself.
QScrollArea* createScrollingStage(QWidget* content);

} // namespace Vostra::Gui
