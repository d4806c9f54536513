#pragma once
// Morvanth chambers: rectangles with round pillars on a grid.

#include "liborvid/analysis/chipmasks/MaskGenerator.h"

#include <vector>

namespace Vostra::LibOrvid::Analysis::Masks {

// A millimetre position in the chamber, x first.
struct MillimetrePoint {
    double x;
    double y;
};

// The mask shared by the Morvanth versions: a width x height rectangle of 1 with a
// disc of 0 at every pillar centre (centres and sizes in millimetres, scale s in px/mm).
ChamberMask generatePillarMask(const std::vector<MillimetrePoint>& centres, double pillarDiameter, double chamberWidth,
                               double chamberHeight, double scale);

// Version 1: two columns of outer pillars and a middle column, ten pillars.
class MaskV1Generator : public MaskGenerator {
public:
    MaskV1Generator();
    ChamberMask generate(const Config& config) const override;

    const double leftMargin = 1.45; // x origin of the outer pillar columns
    const double topMargin = 1.6;   // y origin of the pillar rows
    const double bottomMargin = 1.6;
    const double rightMargin = 1.45;
    const double rowPitch = 5.0;
    const double columnPitch = 2.875;
    const double pillarDiameter = 0.472;
    const double chamberWidth;
    const double chamberHeight;
};

// Version 2: a grid of 7 x 5 pillars.
class MaskV2Generator : public MaskGenerator {
public:
    MaskV2Generator();
    ChamberMask generate(const Config& config) const override;

    const double topMargin = 1.4;
    const double leftMargin = 1.0;
    const double bottomMargin = 1.1;
    const double rightMargin = 1.3;
    const double rowPitch = 3.071;
    const double columnPitch = 2.9;
    const std::size_t rows = 7;
    const std::size_t columns = 5;
    const double pillarDiameter = 0.5;
    const double chamberWidth;
    const double chamberHeight;
};

// Version 3: the version-2 chamber without pillars.
class MaskV3Generator : public MaskV2Generator {
public:
    ChamberMask generate(const Config& config) const override;
};

} // namespace Vostra::LibOrvid::Analysis::Masks
