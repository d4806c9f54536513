#pragma once
// The 3-D dot plot's pictures in the plot gallery: they need an OpenGL window, so they are
// written on a window system only (xcb, under xvfb-run).

namespace Vostra::Tools {

class Gallery;

// The default view, the three faces, the black background and a plot with zone volumes;
// nothing on a platform without OpenGL windows. Prints how many it wrote.
void threeDeeViews(Gallery& gallery);

} // namespace Vostra::Tools
