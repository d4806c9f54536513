#pragma once
// The marker-controlled watershed that splits a chamber image into one zone around each
// local brightness maximum, plus one background zone.

#include "imageprocessing/Feature.h"
#include "imageprocessing/Image.h"
#include "liborvid/analysis/maxima/FeatureConstruction.h"

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

// The final label image of the three watershed passes: labels 1 to n for the n maxima
// and n + 1 for the background. `sigma` must be positive.
LabelImage segmentZoneLabels(const LibImageProcessing::Image& image, std::size_t medianRadius, double sigma,
                             bool fullyConnected);

// featuresFromLabels of segmentZoneLabels. The image is read once, at the start: it is taken
// over and released then, before the watershed passes allocate theirs.
std::vector<LibImageProcessing::Feature> segmentZones(LibImageProcessing::Image image, std::size_t medianRadius,
                                                      double sigma, bool fullyConnected);

} // namespace Vostra::LibOrvid::Analysis::Maxima
