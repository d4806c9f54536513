#pragma once
// Small geometric helpers of droplet identification.

#include "imageprocessing/Image.h"
#include "libutils/Point.h"

#include <opencv2/core/types.hpp>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

// p.x > m and p.x + m < s.x, and the same in y.
bool isInsideWithMargin(const LibUtils::SizePoint& p, const LibUtils::SizePoint& s, std::size_t m);

// Crops the image to at most `size` (keeping its top-left part), first in width, then in height.
void cropToSize(LibImageProcessing::Image& image, const LibUtils::SizePoint& size);

// The offsets (dx, dy) with sqrt(dx^2 + dy^2) <= radius, dx outer and dy inner, each from
// -trunc(radius) to trunc(radius).
std::vector<cv::Point> discPattern(double radius);

// The points centre + (dx, dy) of the disc pattern of the radius that have no negative
// coordinate, in the pattern's order. The centre's coordinates must fit an int.
std::vector<LibUtils::SizePoint> discOffsets(const LibUtils::SizePoint& centre, double radius);

} // namespace Vostra::LibOrvid::Analysis::Steps
