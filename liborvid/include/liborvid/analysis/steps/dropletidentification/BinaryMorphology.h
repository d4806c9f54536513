#pragma once
// Erosion and dilation of binary maps (every pixel 0 or 1) with the elliptic structuring
// element of (2r + 1) x (2r + 1) pixels. They give exactly the pixels of
// LibImageProcessing::erode and dilate on such maps (pixels outside the map take no part),
// in time linear in the number of pixels whatever the radius, where the general grey-level
// operations cost a multiple of the element's area per pixel.

#include "imageprocessing/Image.h"

#include <cstddef>

namespace Vostra::LibOrvid::Analysis::Steps {

// 1 where every pixel under the element is 1; the map must hold only 0 and 1.
LibImageProcessing::Image erodeBinary(const LibImageProcessing::Image& map, std::size_t radius);
// The same, written over the map's own pixels when nothing else holds them (else into new ones).
LibImageProcessing::Image erodeBinaryOver(LibImageProcessing::Image map, std::size_t radius);
// 1 where some pixel under the element is 1; the map must hold only 0 and 1.
LibImageProcessing::Image dilateBinary(const LibImageProcessing::Image& map, std::size_t radius);

} // namespace Vostra::LibOrvid::Analysis::Steps
