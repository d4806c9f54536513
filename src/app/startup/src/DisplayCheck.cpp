/*
 * Finds out whether an X server can be reached by opening a connection and closing it again at
 * once. A non-empty QT_QPA_PLATFORM skips the attempt.
 */
#include "app/DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace Vostra::Gui {

std::optional<std::string> missingDisplayMessage()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        return std::nullopt;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even when it fails, so the error is asked of that object,
    // which must be released in both cases.
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (connected) {
        return std::nullopt;
    }
    const char* display = std::getenv("DISPLAY");
    return "Zephral Vexor needs a display: cannot connect to X server " + std::string(display ? display : "") +
           ". Start it in a desktop session, or under xvfb-run.";
}

} // namespace Vostra::Gui
