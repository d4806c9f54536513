#pragma once
// Relative droplet density. Droplet centres are marked on a map at one fifth of the chamber
// resolution; blurring it and dividing by the value that a centre of a regular hexagonal
// packing receives (from itself and its neighbours) gives about 1 inside a full droplet
// array, less where droplets are missing.

#include "imageprocessing/Image.h"
#include "libutils/Point.h"

#include <cstddef>

namespace Vostra::LibOrvid::Analysis::Steps {

// The reduction factor of the centre maps.
constexpr std::size_t centreMapReduction = 5;

// Zeros of (round(S.x / 5), round(S.y / 5)) for the chamber size S.
LibImageProcessing::Image emptyCentreMap(const LibUtils::SizePoint& chamberSize);
// Sets the pixel (centre.x / 5, centre.y / 5) (integer division); the pixel must lie in the map.
void markCentre(LibImageProcessing::Image& centreMap, const LibUtils::SizePoint& centre, float value);

// The blurred value a centre receives from itself and from 6, 12, 24, 48, 96 and 192
// neighbours at 1 to 6 nominal spacings, for a blur of twice the spacing.
double wideDensityNormalisation(double sigma);
// The same from itself and 6 neighbours at one spacing, for a blur of a third of the spacing.
double localDensityNormalisation(double sigma);

// Gaussian blur with sigma (in reduced pixels) and kernel 2 ceil(3 sigma) + 1, division by
// `normalisation`, then resized back by 5 (bilinear). The full-size map is written into the
// pixels of `spare` where it has the size and nothing else shares them.
LibImageProcessing::Image normalisedDensity(const LibImageProcessing::Image& centreMap, double sigma,
                                            double normalisation,
                                            LibImageProcessing::Image spare = LibImageProcessing::Image());

// Density with a blur of two droplet spacings; dropletDiameter in full-resolution pixels.
LibImageProcessing::Image wideDensity(const LibImageProcessing::Image& centreMap, double dropletDiameter,
                                      LibImageProcessing::Image spare = LibImageProcessing::Image());
// Density with a blur of a third of the droplet spacing.
LibImageProcessing::Image localDensity(const LibImageProcessing::Image& centreMap, double dropletDiameter,
                                       LibImageProcessing::Image spare = LibImageProcessing::Image());

} // namespace Vostra::LibOrvid::Analysis::Steps
