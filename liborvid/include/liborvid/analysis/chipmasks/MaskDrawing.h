#pragma once
// Drawing helpers for masks and maps: grey values written into float images with
// 8-connected lines and no sub-pixel shift; OpenCV clips what falls outside.
// A coordinate beyond OpenCV's int range ends the process.

#include "imageprocessing/Image.h"
#include "libutils/Point.h"

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Masks {

// A disc of the given radius; `filled` false draws a one-pixel outline.
void drawDisc(LibImageProcessing::Image& image, const LibUtils::SizePoint& centre, std::size_t radius, double colour,
              bool filled);

// The rectangle of columns origin.x .. origin.x + size.x - 1 and rows likewise;
// nothing is drawn when a side is 0.
void drawRectangle(LibImageProcessing::Image& image, const LibUtils::SizePoint& origin, const LibUtils::SizePoint& size,
                   double colour, bool filled);

void fillConvexPolygon(LibImageProcessing::Image& image, const std::vector<LibUtils::SizePoint>& points, double colour);

// Sets each listed pixel; points outside the image are skipped.
void setPixels(LibImageProcessing::Image& image, const std::vector<LibUtils::SizePoint>& points, double value);

} // namespace Vostra::LibOrvid::Analysis::Masks
