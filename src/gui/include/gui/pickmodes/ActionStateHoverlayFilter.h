#pragma once
// The hover filter of the pick modes: a widget takes the armed mode when it offers the
// mode's slot; a left release on it runs the slot, any release on it ends the mode.

#include "gui/pickmodes/HoverlayFilter.h"

namespace Vostra::Gui::ActionState {

// Made a child of the widget; the widget installs it with installEventFilter.
class ActionStateHoverlayFilter : public Hoverlay::HoverlayFilter {
public:
    explicit ActionStateHoverlayFilter(QWidget* widget);

protected:
    // Ends the mode, then calls the widget's slot of that mode: a dialog the slot opens
    // sees the ordinary cursor and no frames.
    void onClick(QObject* widget, bool left) override;
    // False without an armed mode; otherwise whether the widget's meta-object has the
    // mode's slot without arguments.
    bool accepts(QObject* widget) override;
    // Ends the mode.
    void onFinish() override;
};

} // namespace Vostra::Gui::ActionState
