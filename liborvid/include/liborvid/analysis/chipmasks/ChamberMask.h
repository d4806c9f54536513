#pragma once
// The synthetic image of one chamber shape, as a mask generator draws it.

#include "imageprocessing/Image.h"
#include "libutils/Point.h"

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Masks {

// Both images are (extension + width) x height floats holding 0 and 1 only:
// 1 where droplets can lie. Where they are the same image they share their pixels (neither is
// drawn on once generated).
struct ChamberMask {
    // The mask slid over the image to locate the chamber (Ilvo chips may add shapes).
    LibImageProcessing::Image mask;
    // The plain chamber, placed into the image once the chamber is located.
    LibImageProcessing::Image regularMask;
    std::size_t width = 0;                          // chamber width in pixels, without the extension
    std::size_t height = 0;                         // chamber height in pixels
    std::size_t pillarRadius = 0;                   // round pillars; 0 for Ilvo chips
    std::vector<LibUtils::SizePoint> pillarCentres; // in mask pixels
    std::size_t extension = 0;                      // empty strip at the right of an extended Ilvo mask
};

} // namespace Vostra::LibOrvid::Analysis::Masks
