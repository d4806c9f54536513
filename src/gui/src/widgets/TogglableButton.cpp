/*
 * A flat button that swaps between two icons. Clicking does not swap them by itself; the owner
 * calls toggleIcon when its state changes.
 */
#include "gui/widgets/TogglableButton.h"

#include "gui/helpers/WidgetStyling.h"

namespace Vostra::Gui {

TogglableButton::TogglableButton(const QPixmap& first, const QPixmap& second, QWidget* parent)
    : QPushButton(parent), m_first(first), m_second(second)
{
    setStyleSheet(iconButtonStyleSheet());
    setFlat(true);
    setIconSize(QSize(50, 50));
    setIcon(m_first);
}

void TogglableButton::toggleIcon()
{
    m_first_shown = !m_first_shown;
    setIcon(m_first_shown ? m_first : m_second);
}

} // namespace Vostra::Gui
