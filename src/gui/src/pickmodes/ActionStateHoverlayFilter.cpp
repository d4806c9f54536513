/*
 * Turns a click on a widget into a call of the slot that belongs to the armed mode. The manager
 * supplies the mode and slot name; the base class supplies the events and the overlay.
 */
#include "gui/pickmodes/ActionStateHoverlayFilter.h"

#include "liborvidgui/helpers/SlotInvocation.h"

#include <string>

namespace Vostra::Gui::ActionState {

ActionStateHoverlayFilter::ActionStateHoverlayFilter(QWidget* widget) : HoverlayFilter(widget) {}

void ActionStateHoverlayFilter::onClick(QObject* widget, bool left)
{
    auto& manager = ActionStateManager::instance();
    const auto mode = manager.currentState();
    if (!left || !mode) {
        return;
    }
    const std::string slot = manager.slotName(*mode);
    // The mode ends before the slot runs, so the slot starts with the normal cursor restored. The
    // name was copied beforehand, and nothing here touches the filter after the call, which may
    // destroy it.
    manager.reset();
    LibOrvidGui::invokeIfSlotExists(widget, slot.c_str(), (slot + "()").c_str());
}

bool ActionStateHoverlayFilter::accepts(QObject* widget)
{
    const auto& manager = ActionStateManager::instance();
    const auto mode = manager.currentState();
    return mode && LibOrvidGui::hasSlot(widget, (manager.slotName(*mode) + "()").c_str());
}

void ActionStateHoverlayFilter::onFinish()
{
    ActionStateManager::instance().reset();
}

} // namespace Vostra::Gui::ActionState
