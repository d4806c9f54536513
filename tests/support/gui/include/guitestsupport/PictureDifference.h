#pragma once
// How far two pictures of one size are apart, as the image tests measure it: per pixel the sum
// of the absolute differences of red, green and blue; the mean of that sum over the picture,
// and the share of pixels where it exceeds 96 (pixels that differ strongly).

#include <QImage>

namespace Vostra::TestSupport {

struct PictureDifference {
    double mean = 0;
    double strongShare = 0;
    // The tolerance of the image tests: mean under 1 grey level, under 0.5 % strongly differing.
    bool withinTolerance() const { return mean < 1.0 && strongShare < 0.005; }
};

// The pictures must have the same size (contract); alpha is not compared.
PictureDifference pictureDifference(const QImage& a, const QImage& b);

} // namespace Vostra::TestSupport
