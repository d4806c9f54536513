#pragma once
// How sharp an image is: the summed second differences along rows and columns over the
// summed intensity, optionally restricted to a mask.

#include "imageprocessing/Image.h"

#include <optional>

namespace Vostra::LibOrvid::Analysis::Steps {

// sum(|[-1 2 -1] * image| + |[-1 2 -1]^T * image|) / sum(image), both weighted by the mask
// when there is one; 0 when the denominator is 0.
double focusMeasure(const LibImageProcessing::Image& image,
                    const std::optional<LibImageProcessing::Image>& mask = std::nullopt);

} // namespace Vostra::LibOrvid::Analysis::Steps
