#pragma once
// Who the application is: the record of this build that the splash screen, the log, the About
// page, the home page and the reports read.

#include "liborvidgui/about/ApplicationInfo.h"

#include <string>

namespace Vostra::Gui {

// A new record of this build at every call: version 4.0.10.3, use category 1, not regulated,
// "Zephral Vexor", "ZephralVexor", no device identifier, the About text and the two manual
// links (the catalogue reference and the link addresses are settings of the build).
ApplicationInfo getApplicationInfo();

// The name of the research-use application, which writes experiment files without electronic
// records and cannot open regulatory ones.
std::wstring getResearchApplicationName();

} // namespace Vostra::Gui
