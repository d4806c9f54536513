/*
 * Keeps a progress value and a visibility flag; a value outside minimum to maximum is ignored, not
 * clamped, so the previous one stays.
 */
#include "liborvidgui/waiting/TaskbarProgress.h"

namespace Vostra::LibOrvidGui {

void TaskbarProgress::setValue(int value)
{
    if (value >= minimum && value <= maximum) {
        m_value = value;
    }
}

void TaskbarProgress::show()
{
    m_visible = true;
}

void TaskbarProgress::reset()
{
    m_value = 0;
    m_visible = false;
}

int TaskbarProgress::value() const
{
    return m_value;
}

bool TaskbarProgress::isVisible() const
{
    return m_visible;
}

} // namespace Vostra::LibOrvidGui
