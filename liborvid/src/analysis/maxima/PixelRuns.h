#pragma once
// A zone's pixels as horizontal runs, row by row.

#include "libutils/Point.h"

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

// The pixels x0 to x1 (both included) of row y.
struct PixelRun {
    std::size_t y = 0;
    std::size_t x0 = 0;
    std::size_t x1 = 0;
};

// The runs of the distinct pixels of the list, in row-major order, each as long as it can be.
// A list in row-major order is read as it stands; any other is sorted first.
std::vector<PixelRun> pixelRuns(const std::vector<LibUtils::SizePoint>& pixels);

} // namespace Vostra::LibOrvid::Analysis::Maxima
