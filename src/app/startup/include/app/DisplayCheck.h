#pragma once
// Whether the program has a display before it creates its application object, so that a
// start without one ends with a hint rather than with Qt's abort.

#include <optional>
#include <string>

namespace Vostra::Gui {

// Empty when the X server of DISPLAY accepts a connection, or when QT_QPA_PLATFORM names a
// platform (Qt then reports for itself); otherwise the message to show the user.
std::optional<std::string> missingDisplayMessage();

} // namespace Vostra::Gui
