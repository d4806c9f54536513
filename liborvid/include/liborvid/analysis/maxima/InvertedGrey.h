#pragma once
// The segmentation's 8-bit image: the chamber image inverted (1 - v), scaled by 255, rounded
// and saturated, bright droplets becoming dark basins. The result is the one of OpenCV's
// conversion (convertTo) of the whole inverted image, pixel for pixel, computed by bands of
// rows on the worker threads without the inverted float image.

#include "imageprocessing/Image.h"

#include <cstdint>

namespace Vostra::LibOrvid::Analysis::Maxima {

// Writes width * height grey levels, row-major, to `out`. The image is of floats.
void invertedGreyLevels(const LibImageProcessing::Image& image, std::uint8_t* out);

} // namespace Vostra::LibOrvid::Analysis::Maxima
