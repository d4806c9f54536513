#pragma once
// The kernels of the classic droplet measures, all single-channel float images.

#include "imageprocessing/Image.h"

namespace Vostra::LibOrvid::Analysis::Steps {

// (2n + 1) x (2n + 1) with n = ceil(r): the paraboloid 1 - d^2 / r^2 of the distance d to
// the centre, 0 farther than r. r must be above 0.
LibImageProcessing::Image domeKernel(double radius);

// Sets to 0 the pixels of a (2n + 1) x (2n + 1) image (n = ceil(r)) farther than r from
// its centre pixel.
void clearOutsideDisc(LibImageProcessing::Image& image, double radius);

// [[x/2, 1-x, x/2], [1-x, 2x-4, 1-x], [x/2, 1-x, x/2]], summing to 0; x in [0, 1].
LibImageProcessing::Image internalRegularityKernel(double factor);

// 4 in the middle, -1 at the four edge neighbours, 0 at the corners.
LibImageProcessing::Image laplacianKernel();

// An n x n Laplacian of Gaussian of the given sigma, shifted to sum to 0; n must be odd.
LibImageProcessing::Image logKernel(int size, float sigma);

} // namespace Vostra::LibOrvid::Analysis::Steps
