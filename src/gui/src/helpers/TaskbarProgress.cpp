/*
 * Hands out one taskbar progress object, created on first use.
 */
#include "gui/helpers/TaskbarProgress.h"

namespace Vostra::Gui {

LibOrvidGui::TaskbarProgress& taskbarProgress()
{
    static LibOrvidGui::TaskbarProgress progress;
    return progress;
}

} // namespace Vostra::Gui
