#pragma once
// Counts the frames that reach the screen: every buffer swap of the process's OpenGL windows
// on X goes through this program's glXSwapBuffers, which counts it and passes it on.

namespace Vostra::TestSupport {

// Swaps since the program started.
int swappedFrames();

} // namespace Vostra::TestSupport
