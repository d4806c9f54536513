#pragma once
// An object detected in a chamber image, with the narrowest box around it.

#include "libutils/Point.h"

#include <cstddef>
#include <vector>

namespace Vostra::LibImageProcessing {

struct OrientedBox {
    LibUtils::SizePoint center;
    double width = 0.0;  // shorter side, pixels
    double length = 0.0; // longer side, pixels
    double angle = 0.0;  // radians

    // width / length, at most 1.
    double aspectRatio() const;
    // Radius of the disc whose diameter is the geometric mean of the two sides.
    double radius() const;
};

struct Feature {
    std::vector<LibUtils::SizePoint> pixels;
    OrientedBox box;
    double perimeter = 0.0;
    double area = 0.0;

    // The pixel count rounded to the nearest integer, halves away from zero. (Named apart
    // from the `area` field, which C++ cannot share a name with.)
    std::size_t roundedArea() const;
    LibUtils::SizePoint center() const;
    // 4 pi area / perimeter^2: 1 for a disc.
    double circularity() const;
    double aspectRatio() const;
    double radius() const;
};

} // namespace Vostra::LibImageProcessing
