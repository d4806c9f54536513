#pragma once
// Clearing the pixels of a fresh buffer that its caller does not write itself.

#include <opencv2/core/mat.hpp>

namespace Vostra::LibImageProcessing {

// Sets every pixel of `whole` outside `part` (a rectangle within it) to 0, in bands of rows side
// by side: the first touch of a fresh buffer faults its pages in on as many threads.
void clearAround(const cv::Mat& whole, const cv::Rect& part);

} // namespace Vostra::LibImageProcessing
