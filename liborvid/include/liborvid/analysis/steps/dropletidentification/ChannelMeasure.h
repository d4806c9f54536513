#pragma once
// The grey level of an object in one image: a percentile of its pixels near the centre.

#include "imageprocessing/Feature.h"
#include "imageprocessing/Image.h"
#include "libutils/Point.h"

#include <opencv2/core/types.hpp>

#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

// Of the object's pixels at most `radius` from its centre that lie in the image, sorted
// ascending, the value at index floor(n x percentile), times 65535; 0 when there is none.
// The percentile must lie in [0, 1).
double centralPercentile(const LibImageProcessing::Feature& object, const LibImageProcessing::Image& image,
                         double radius, double percentile);

// The same measure for many objects and images: the central pixels of an object are chosen
// once and read in every image of the same size. One instance per thread.
class CentralPixels {
public:
    explicit CentralPixels(double radius);

    // Chooses the object's pixels at most the radius from its centre that lie in an image of
    // this size, in the object's order.
    void select(const LibImageProcessing::Feature& object, const LibUtils::SizePoint& imageSize);
    // The size of the image the chosen pixels were checked against.
    const LibUtils::SizePoint& imageSize() const { return m_imageSize; }
    // The percentile of the image's values at the chosen pixels, times 65535 (0 without
    // pixels); the image must have the size given to select.
    double percentile(const LibImageProcessing::Image& image, double percentile);

private:
    double m_radius;
    // The largest squared distance whose square root lies within the radius; negative when
    // none does (and unused when the radius is too large or not a number to find it).
    double m_squaredLimit = -1.0;
    bool m_hasLimit = false;
    LibUtils::SizePoint m_imageSize{0, 0};
    std::vector<cv::Point> m_pixels;
    std::vector<float> m_values;
};

} // namespace Vostra::LibOrvid::Analysis::Steps
