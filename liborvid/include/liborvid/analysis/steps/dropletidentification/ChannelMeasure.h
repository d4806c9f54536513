#pragma once
// The grey level of an object in one image: a percentile of its pixels near the centre.

#include "imageprocessing/Feature.h"
#include "imageprocessing/Image.h"

namespace Vostra::LibOrvid::Analysis::Steps {

// Of the object's pixels at most `radius` from its centre that lie in the image, sorted
// ascending, the value at index floor(n x percentile), times 65535; 0 when there is none.
// The percentile must lie in [0, 1).
double centralPercentile(const LibImageProcessing::Feature& object, const LibImageProcessing::Image& image,
                         double radius, double percentile);

} // namespace Vostra::LibOrvid::Analysis::Steps
