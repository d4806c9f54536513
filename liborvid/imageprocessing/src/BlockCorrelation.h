#pragma once
// The correlation of a 16-bit image with a large float kernel as OpenCV's filter2D computes
// it: by blocks of the output, each through a double-precision DFT of the block's source
// window (border reflected without the edge pixel), multiplied by the kernel's spectrum and
// transformed back. OpenCV takes the blocks one after the other; here they run side by side
// on the worker pool. Each block goes through the same public OpenCV routines with the same
// sizes and arguments, so every response is OpenCV's to the last bit.

#include <opencv2/core.hpp>

namespace Vostra::LibImageProcessing {

// Whether OpenCV's filter2D from CV_16U to CV_16U goes through the blocks for this image and
// kernel: a single-channel image that is a whole matrix, a CV_32F kernel of 50 taps or more.
bool correlatesByBlocks(const cv::Mat& levels, const cv::Mat& kernel);

// filter2D(levels, result, CV_16U, kernel, centred anchor, no delta, BORDER_REFLECT_101) for
// an image and kernel that correlatesByBlocks accepts. `result` is reused when it has the
// image's size and type.
void correlateByBlocks(const cv::Mat& levels, const cv::Mat& kernel, cv::Mat& result);

} // namespace Vostra::LibImageProcessing
