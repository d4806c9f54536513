/*
 * Builds masks for three chamber layouts with round pillars or none. Each generate supplies the
 * pillar centres in millimetres, and generatePillarMask scales them, fills the chamber with 1 and
 * paints the pillars as discs of 0. The first two layouts derive the chamber size from margins and
 * pitches, so it stays in step with their centres.
 */
#include "liborvid/analysis/chipmasks/MorvanthMaskGenerators.h"

#include "liborvid/analysis/chipmasks/MaskDrawing.h"
#include "libutils/Rounding.h"

namespace Vostra::LibOrvid::Analysis::Masks {

using LibImageProcessing::Image;
using LibUtils::roundToSize;
using LibUtils::SizePoint;

ChamberMask generatePillarMask(const std::vector<MillimetrePoint>& centres, double pillarDiameter, double chamberWidth,
                               double chamberHeight, double scale)
{
    ChamberMask record;
    for (const auto& centre : centres) {
        // Centres are truncated while the sizes below are rounded: 1.239 mm at 100 pixels per
        // millimetre gives 123, not 124. Changing this would move pillars by a pixel.
        record.pillarCentres.emplace_back(static_cast<std::size_t>(centre.x * scale),
                                          static_cast<std::size_t>(centre.y * scale));
    }
    // Halved before rounding, so the radius is rounded only once.
    record.pillarRadius = roundToSize((pillarDiameter * scale) * 0.5);
    record.width = roundToSize(chamberWidth * scale);
    record.height = roundToSize(chamberHeight * scale);

    Image mask = Image::filled({record.width, record.height}, 1.0);
    for (const auto& centre : record.pillarCentres) {
        drawDisc(mask, centre, record.pillarRadius, 0.0, true);
    }
    // One drawing serves as both images.
    record.regularMask = Image(mask.mat());
    // Moved last, because the line above still reads mask.
    record.mask = std::move(mask);
    return record;
}

// One column pitch and three row pitches are the distances between the outermost centres that
// generate lists.
MaskV1Generator::MaskV1Generator()
    : chamberWidth((leftMargin + rightMargin) + 1 * columnPitch),
      chamberHeight((topMargin + bottomMargin) + 3 * rowPitch)
{
}

ChamberMask MaskV1Generator::generate(const Config& config) const
{
    const double x0 = leftMargin;
    const double xc = leftMargin + columnPitch * 0.5;
    const double x1 = leftMargin + columnPitch;
    const double y0 = topMargin;
    const double p = rowPitch;
    // A staggered layout of ten pillars: the middle column has them at 0, 1, 2 and 3 row pitches,
    // the outer columns at 0.5, 1.5 and 2.5.
    const std::vector<MillimetrePoint> centres{{xc, y0},         {x0, y0 + p / 2},     {x1, y0 + p / 2},
                                               {xc, y0 + p},     {x0, y0 + 3 * p / 2}, {x1, y0 + 3 * p / 2},
                                               {xc, y0 + 2 * p}, {x0, y0 + 5 * p / 2}, {x1, y0 + 5 * p / 2},
                                               {xc, y0 + 3 * p}};
    return generatePillarMask(centres, pillarDiameter, chamberWidth, chamberHeight, pixelsPerMillimetre(config));
}

// A grid of n lines spans n - 1 pitches: four columns at pitch 2 with margins of 1 on both sides
// give 2 + 3 * 2 = 8.
MaskV2Generator::MaskV2Generator()
    : chamberWidth((leftMargin + rightMargin) + static_cast<double>(columns - 1) * columnPitch),
      chamberHeight((topMargin + bottomMargin) + static_cast<double>(rows - 1) * rowPitch)
{
}

ChamberMask MaskV2Generator::generate(const Config& config) const
{
    std::vector<MillimetrePoint> centres;
    // Centres are stored row by row, so pillar (i, j) has the index i * columns + j.
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t j = 0; j < columns; ++j) {
            centres.push_back(
                {leftMargin + columnPitch * static_cast<double>(j), topMargin + rowPitch * static_cast<double>(i)});
        }
    }
    return generatePillarMask(centres, pillarDiameter, chamberWidth, chamberHeight, pixelsPerMillimetre(config));
}

ChamberMask MaskV3Generator::generate(const Config& config) const
{
    // Without centres the mask is all ones, though the record still carries a pillar radius.
    return generatePillarMask({}, pillarDiameter, chamberWidth, chamberHeight, pixelsPerMillimetre(config));
}

} // namespace Vostra::LibOrvid::Analysis::Masks
