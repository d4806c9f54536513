/*
 * Keeps the one armed pick mode of the application, together with its cursor and the slot name to
 * call on the picked widget. Arming or resetting changes the override cursor first, then the
 * stored mode, and finally signals listeners, which therefore see the new state.
 */
#include "gui/pickmodes/ActionStateManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QString>

#include <stdexcept>

namespace Vostra::Gui::ActionState {

ActionStateManager& ActionStateManager::instance()
{
    static ActionStateManager manager;
    return manager;
}

ActionStateManager::ActionStateManager()
    : m_table{
          {DisplayHelp, {"displayHelpPopup", ":/images/help_pointer_32.png"}},
          {CopyToClipboard, {"copyToClipboard", ":/images/common_pointer_32.png"}},
          {SaveAsImage, {"saveAsImage", ":/images/common_pointer_32.png"}},
          {SaveAsVectorImage, {"saveAsVectorImage", ":/images/common_pointer_32.png"}},
      }
{
}

const ActionStateManager::Entry& ActionStateManager::entry(ActionState mode) const
{
    const auto found = m_table.find(mode);
    if (found == m_table.end()) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    return found->second;
}

void ActionStateManager::setState(ActionState mode)
{
    // Looked up first, so an unknown mode throws before the cursor or the state has changed.
    const Entry& armed = entry(mode);
    if (m_current) {
        // Qt stacks override cursors. Dropping the previous one keeps a single entry here, so
        // switching from DisplayHelp to SaveAsImage still needs just one restore in reset.
        QGuiApplication::restoreOverrideCursor();
    }
    QGuiApplication::setOverrideCursor(
        QCursor(QPixmap(QString::fromStdString(armed.cursorImage)), 0, 0));
    m_current = mode;
    m_state_changed(m_current);
}

void ActionStateManager::reset()
{
    // A second reset must not pop an override cursor that someone else has set.
    if (!m_current) {
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    m_current = boost::none;
    m_state_changed(m_current);
}

std::string ActionStateManager::slotName(ActionState mode) const
{
    return entry(mode).slotName;
}

std::string ActionStateManager::cursorImage(ActionState mode) const
{
    return entry(mode).cursorImage;
}

// The slot runs synchronously inside setState and reset. It is not called with the current mode on
// connecting.
boost::signals2::connection ActionStateManager::connectStateChanged(const StateChangedSlot& slot)
{
    return m_state_changed.connect(slot);
}

} // namespace Vostra::Gui::ActionState
