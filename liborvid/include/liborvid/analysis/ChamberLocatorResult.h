#pragma once
// Where step 1 found the chamber in the channel images.

#include "imageprocessing/Image.h"
#include "libutils/Point.h"

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid::Analysis {

struct ChamberLocatorResult {
    std::size_t width = 0;  // chamber width in pixels (after the quarter turn), without the extension
    std::size_t height = 0; // chamber height in pixels
    LibUtils::SizePoint topLeft;
    LibUtils::SizePoint topRight;    // topLeft + (width, 0)
    LibUtils::SizePoint bottomLeft;  // topLeft + (0, height)
    LibUtils::SizePoint bottomRight; // topLeft + (width, height)
    std::size_t pillarRadius = 0;    // 0 for Ilvo chips
    // Pillar centres in pixels of the full, uncropped image.
    std::vector<LibUtils::SizePoint> pillarCentres;
    // The plain chamber mask at the chamber's place in an image of the input's size.
    LibImageProcessing::Image chamberMask;
    // Empty after step 1; step 2 crops chamberMask to the analysed rectangle.
    LibImageProcessing::Image croppedChamberMask;
    // The registration error of the phase correlation.
    double maskTranslationError = 0.0;
};

} // namespace Vostra::LibOrvid::Analysis
