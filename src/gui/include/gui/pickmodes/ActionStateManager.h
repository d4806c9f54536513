#pragma once
// The pick modes: the next click on a pickable widget shows its help, copies it to the
// clipboard or saves it as an image. One process-wide manager knows the armed mode; the
// hover filters of the pickable widgets follow it.

#include <boost/optional.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <functional>
#include <map>
#include <string>

namespace Vostra::Gui::ActionState {

class ActionStateManager {
public:
    // The modes; a widget takes part in a mode by offering a public slot without arguments
    // named after the mode (slotName).
    enum ActionState : int {
        DisplayHelp = 0,
        CopyToClipboard = 1,
        SaveAsImage = 2,
        SaveAsVectorImage = 3,
    };
    using StateChangedSlot = std::function<void(boost::optional<ActionState>)>;

    // Built on first use; GUI thread only.
    static ActionStateManager& instance();

    ActionStateManager(const ActionStateManager&) = delete;
    ActionStateManager& operator=(const ActionStateManager&) = delete;

    // Arms `mode`, replacing an armed one: exactly one override cursor of this manager is
    // pushed while a mode is armed. std::out_of_range for a value outside the table, with
    // nothing changed.
    void setState(ActionState mode);
    // Ends the armed mode and pops its cursor; without an armed mode it does nothing, so a
    // cursor pushed by someone else stays.
    void reset();
    boost::optional<ActionState> currentState() const { return m_current; }

    // "displayHelpPopup", "copyToClipboard", "saveAsImage", "saveAsVectorImage";
    // std::out_of_range ("invalid map<K, T> key") outside the table.
    std::string slotName(ActionState mode) const;
    // The Qt resource of the mode's pointer.
    std::string cursorImage(ActionState mode) const;

    // The slot runs on every arming (with the mode) and ending (empty).
    boost::signals2::connection connectStateChanged(const StateChangedSlot& slot);

private:
    struct Entry {
        std::string slotName;
        std::string cursorImage;
    };

    ActionStateManager();
    const Entry& entry(ActionState mode) const;

    std::map<ActionState, Entry> m_table;
    boost::optional<ActionState> m_current;
    boost::signals2::signal<void(boost::optional<ActionState>)> m_state_changed;
};

} // namespace Vostra::Gui::ActionState
