#pragma once
// Images in 16-bit fixed point, as the fixed-point filters work on them: a float image of
// [0, 1] times 65535, rounded half to even and saturated to 0 ... 65535 (OpenCV's conversion
// to CV_16U). Filtering keeps the 16-bit levels, so chained filters need no conversion back
// to float in between, and reading a level as a float gives what OpenCV's conversion of the
// whole image to CV_32F (times 1 / 65535) gives at that pixel.

#include "imageprocessing/Image.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <utility>

namespace Vostra::LibImageProcessing {

class FixedPointImage {
public:
    // An empty image.
    FixedPointImage() = default;
    // The 16-bit levels of a CV_32F image.
    static FixedPointImage of(const Image& a);

    // Correlation with a CV_32F kernel centred on each pixel, border reflected without
    // repeating the edge pixel (OpenCV's BORDER_REFLECT_101), each response rounded half to
    // even and saturated to 16 bits: the pixels of OpenCV's filter2D from CV_16U to CV_16U.
    // Kernels whose coefficients are all multiples of one power of two 2^-p with a sum of
    // magnitudes of at most 256 x 2^-p (the Laplacian, the regularity kernels of dyadic
    // factors) are computed here by rows on the worker pool: every product and partial sum of
    // such a kernel is exact in float, so the order of the terms cannot change the response.
    // Any other kernel goes to OpenCV.
    FixedPointImage filtered(const Image& kernel) const;
    // The same, written into the pixels of `spare` when it has this image's size and nothing
    // else shares them (a filtered image the caller no longer needs), else into new ones.
    FixedPointImage filtered(const Image& kernel, FixedPointImage spare) const;

    // The levels as a CV_32F image (times 1 / 65535).
    Image toImage() const;
    // One level as a float, the value toImage() holds there.
    static float valueOf(std::uint16_t level) { return static_cast<float>(level) * kLevelScale; }
    // The float value at column x, row y, which must lie in the image.
    float at(int x, int y) const { return valueOf(m_levels.at<std::uint16_t>(y, x)); }

    int width() const { return m_levels.cols; }
    int height() const { return m_levels.rows; }
    // The CV_16U levels.
    const cv::Mat& levels() const { return m_levels; }

    // The factor of a level's float value, as OpenCV's conversion takes it.
    static constexpr float kLevelScale = static_cast<float>(1.0 / 65535.0);

private:
    explicit FixedPointImage(cv::Mat levels) : m_levels(std::move(levels)) {}

    cv::Mat m_levels;
};

} // namespace Vostra::LibImageProcessing
