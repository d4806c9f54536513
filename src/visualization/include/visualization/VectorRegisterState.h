#pragma once
// Painting with Qt's raster engine leaves the upper halves of the AVX registers in use on the
// painting thread. Until they are released, every SSE instruction that follows pays a
// transition penalty: long scalar computations on the GUI thread after a redraw run about ten
// times slower. A plot that computes much on the GUI thread releases them first.

namespace Vostra::Gui::Visualization {

inline void releaseUpperVectorState()
{
#if defined(__x86_64__) && !defined(__AVX__) && (defined(__GNUC__) || defined(__clang__))
    // Code built without AVX keeps no value in the upper halves, so nothing is lost; code
    // built with AVX is VEX-encoded and pays no penalty.
    if (__builtin_cpu_supports("avx")) {
        __asm__ volatile("vzeroupper" ::: "memory");
    }
#endif
}

} // namespace Vostra::Gui::Visualization
