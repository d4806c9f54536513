#pragma once
// Measures of a droplet's intensity profile on the signal image: how much brighter than
// its centre its ring is (symmetry measure) and how far its central patch is from a dome.

#include "imageprocessing/Feature.h"
#include "imageprocessing/Image.h"
#include "liborvid/analysis/Config.h"

namespace Vostra::LibOrvid::Analysis::Steps {

struct ProfileContext {
    const LibImageProcessing::Image& signal;
    const Config& config;
};

struct ProfileMeasure {
    double symmetry = 0.0; // s: positive ring pixels x largest excess / ring pixels
    double dome = 0.0;     // d in [0, 1]: 0 for a dome-shaped patch, 1 for the opposite
};

// 65535 x the median of the signal over the droplet's pixels within D / 4 of its centre
// (0 when there is none).
double centralMedian(const ProfileContext& context, const LibImageProcessing::Feature& droplet);

// The two measures of one droplet, with the ring r1 < |q - p0| < r2 and the central patch
// of half side ceil(r1) compared with `domeKernel`. The patch is a copy: measuring one
// droplet never changes what its neighbours see. The patch must lie inside the signal.
ProfileMeasure profileMeasures(const ProfileContext& context, const LibImageProcessing::Feature& droplet,
                               const LibImageProcessing::Image& domeKernel, double r1, double r2);

// The correlation over every pair (i, j) of a pixel i of `a` and a pixel j of `b` whose
// absolute values are at least 1e-6, each taken relative to its image's mean over all its
// pixels: sum (a_i - ma)(b_j - mb) / sqrt(sum (a_i - ma)^2 x sum (b_j - mb)^2). The sums over
// pairs factorise into sums over each image, so the cost is linear in the pixel count.
double patternCorrelation(const LibImageProcessing::Image& a, const LibImageProcessing::Image& b);

} // namespace Vostra::LibOrvid::Analysis::Steps
