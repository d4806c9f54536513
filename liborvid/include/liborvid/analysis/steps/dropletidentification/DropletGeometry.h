#pragma once
// Small geometric helpers of droplet identification.

#include "imageprocessing/Image.h"
#include "libutils/Point.h"

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

// p.x > m and p.x + m < s.x, and the same in y.
bool isInsideWithMargin(const LibUtils::SizePoint& p, const LibUtils::SizePoint& s, std::size_t m);

// Crops the image to at most `size` (keeping its top-left part), first in width, then in height.
void cropToSize(LibImageProcessing::Image& image, const LibUtils::SizePoint& size);

// The points centre + (dx, dy) with sqrt(dx^2 + dy^2) <= radius and no negative coordinate,
// dx outer and dy inner, each from -trunc(radius) to trunc(radius). The centre's coordinates
// must fit an int.
std::vector<LibUtils::SizePoint> discOffsets(const LibUtils::SizePoint& centre, double radius);

} // namespace Vostra::LibOrvid::Analysis::Steps
