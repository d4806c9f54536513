#pragma once

#include <QRect>
#include <QSize>

namespace Vostra::LibOrvidGui {

// Whether top-level windows can be see-through here: always on the offscreen platform and on
// compositing desktops; on X11 only while a compositing manager runs. Asked once.
bool translucentWindowsAvailable();

// Where a pop-up with a frame of `frame` goes over `area` (the main window): over the whole
// area when windows can be see-through (the shade darkens the rest), else only the frame,
// centred on the area, since the shade would hide the window behind it.
QRect popUpGeometry(const QRect& area, QSize frame, bool translucent);

} // namespace Vostra::LibOrvidGui
