#pragma once
// The median filter of the segmentation's 8-bit images: each pixel becomes the median of the
// (2 radius + 1)-square around it, the edge pixels repeated beyond the image. The result is
// the one of ITK's MedianImageFilter of that radius (whose boundary condition repeats the
// edge), pixel for pixel, in a small fraction of its time.

#include <cstddef>
#include <cstdint>

namespace Vostra::LibOrvid::Analysis::Maxima {

// `in` and `out` hold width * height grey levels, row-major, and must not overlap.
void greyMedian(const std::uint8_t* in, std::uint8_t* out, std::size_t width, std::size_t height,
                std::size_t radius);

} // namespace Vostra::LibOrvid::Analysis::Maxima
