/*
 * Finds out whether windows can be see-through and picks the rectangle a pop-up window takes as a
 * result. The platform is asked once per process, while popUpGeometry gets the answer as a
 * parameter and so depends on its arguments alone.
 */
#include "liborvidgui/popup/PopUpPlacement.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Vostra::LibOrvidGui {

namespace {

// A compositing manager owns the selection "_NET_WM_CM_S<screen>" of its screen.
bool x11CompositingManagerRuns()
{
    int screen = 0;
    // Also writes the display's default screen number into `screen`. xcb_connect never returns
    // null, so failure is tested through the connection's error state.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screen),
                                                                                   &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0) {
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const auto atomCookie = xcb_intern_atom(connection.get(), 0, static_cast<std::uint16_t>(name.size()), name.constData());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection.get(), atomCookie, nullptr), &std::free);
    if (!atom) {
        return false;
    }
    const auto ownerCookie = xcb_get_selection_owner(connection.get(), atom->atom);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection.get(), ownerCookie, nullptr), &std::free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace

bool translucentWindowsAvailable()
{
    // The first call fixes the answer: a compositing manager started or stopped later goes
    // unnoticed.
    static const bool available = QGuiApplication::platformName() != QLatin1String("xcb") || x11CompositingManagerRuns();
    return available;
}

QRect popUpGeometry(const QRect& area, QSize frame, bool translucent)
{
    if (translucent || !area.isValid()) {
        return area;
    }
    // A 400 x 300 frame over the area (0, 0, 1920 x 1080) is centred on (959, 539), which puts its
    // top-left corner at (760, 390).
    QRect geometry(QPoint(0, 0), frame);
    geometry.moveCenter(area.center());
    return geometry;
}

} // namespace Vostra::LibOrvidGui
