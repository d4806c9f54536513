#pragma once
// Turning labelled zones into Features: pixels, oriented box, perimeter and area.

#include "imageprocessing/Feature.h"
#include "libutils/Point.h"

#include <cstdint>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

// A label per pixel, row-major.
struct LabelImage {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint64_t> labels;
};

struct PixelBoundingBox {
    LibUtils::SizePoint min;
    LibUtils::SizePoint max;
};

// The smallest and largest x and y of a non-empty pixel list.
PixelBoundingBox pixelBoundingBox(const std::vector<LibUtils::SizePoint>& pixels);

// The length of the zone's outer contour, measured on an image of its bounding box
// with a 10-pixel border.
double contourPerimeter(const std::vector<LibUtils::SizePoint>& pixels, const PixelBoundingBox& box);

// A Feature with its centre (integer mean), narrowest box among four turns of pi/8,
// perimeter and area. An empty list gives an all-zero Feature.
LibImageProcessing::Feature featureFromPixels(std::vector<LibUtils::SizePoint> pixels);

// One Feature per label present, in ascending label order; each Feature's pixels are in
// row-major order.
std::vector<LibImageProcessing::Feature> featuresFromLabels(const LabelImage& labels);

// The same of width * height labels, row-major.
std::vector<LibImageProcessing::Feature> featuresFromLabels(const std::uint32_t* labels, std::size_t width,
                                                            std::size_t height);

} // namespace Vostra::LibOrvid::Analysis::Maxima
