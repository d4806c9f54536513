#pragma once
// Ilvo and Tesk chambers: a rectangle with a rounded tank cut out of its bottom-right
// corner, an outlet channel and one rhombus pillar.

#include "liborvid/analysis/chipmasks/MaskGenerator.h"

namespace Vostra::LibOrvid::Analysis::Masks {

class MaskIlvoV1Generator : public MaskGenerator {
public:
    ChamberMask generate(const Config& config) const override;

    const double chamberHeight = 8.5;
    const double chamberLength = 14.7;
    const double tankHeight = 3.5;
    const double tankWidth = 3.65;
    const double tankCornerRadius = 1.0;
    const double channelRightInset = 2.65;
    const double channelBottomInset = 1.1;
    const double channelEndRadius = 0.29;
    const double channelLength = 1.3857;
    const std::size_t extensionPixels = 220;
};

} // namespace Vostra::LibOrvid::Analysis::Masks
