#pragma once
// The process-wide task-bar progress of the application, shown while long tasks run.

#include "liborvidgui/waiting/TaskbarProgress.h"

namespace Vostra::Gui {

// Built on first use and kept until the process ends; GUI thread only.
LibOrvidGui::TaskbarProgress& taskbarProgress();

} // namespace Vostra::Gui
