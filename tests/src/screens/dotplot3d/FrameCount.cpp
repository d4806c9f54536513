#include "FrameCount.h"

#include <GL/glx.h>
#include <dlfcn.h>

#include <atomic>

namespace {
std::atomic<int> swaps{0};
}

// Found before the GL library's own, since the program exports its symbols.
extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    using Swap = void (*)(Display*, GLXDrawable);
    static const auto next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    ++swaps;
    next(display, drawable);
}

namespace Vostra::TestSupport {

int swappedFrames()
{
    return swaps.load();
}

} // namespace Vostra::TestSupport
