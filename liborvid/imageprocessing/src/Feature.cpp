/*
 * Derives a feature's shape measures from its stored box, area and perimeter, computed anew at
 * each call.
 */
#include "imageprocessing/Feature.h"

#include "libutils/Rounding.h"

#include <cmath>

namespace Vostra::LibImageProcessing {

double OrientedBox::aspectRatio() const
{
    return width / length;
}

double OrientedBox::radius() const
{
    return 0.5 * std::sqrt(width * length);
}

std::size_t Feature::roundedArea() const
{
    return LibUtils::roundToSize(area);
}

LibUtils::SizePoint Feature::center() const
{
    return box.center;
}

double Feature::circularity() const
{
    // Built on the whole-pixel area: area 100 with perimeter 40 gives about 0.785. The perimeter
    // must not be 0.
    return 4.0 * M_PI * static_cast<double>(roundedArea()) / (perimeter * perimeter);
}

double Feature::aspectRatio() const
{
    return box.aspectRatio();
}

double Feature::radius() const
{
    return box.radius();
}

} // namespace Vostra::LibImageProcessing
