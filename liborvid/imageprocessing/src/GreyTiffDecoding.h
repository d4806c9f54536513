#pragma once
// The common channel image, a grey TIFF of 8- or 16-bit unsigned samples in strips, decoded by
// libtiff itself: OpenCV's TIFF decoder is the same libtiff behind a library that loads the
// codecs of every format OpenCV knows, and it decodes into an image of its own that is then
// converted. Each strip here is converted to floats as soon as it is decoded, and bands of strips
// are decoded side by side on the worker pool.

#include "imageprocessing/ImageDecoding.h"

#include <opencv2/core/mat.hpp>

#include <optional>
#include <vector>

namespace Vostra::LibImageProcessing {

// The first image of a TIFF in `bytes` as floats (samples scaled by `scale`, as
// cv::Mat::convertTo does), when it is one grey (min-is-black) channel of 8- or 16-bit
// unsigned samples in strips, in the usual orientation, and libtiff decodes every strip in
// full. Nothing for anything else, nor for a file libtiff finds damaged: OpenCV's decoder
// then decides, as for any other image. Silent: libtiff's messages are not passed on.
std::optional<cv::Mat> decodeGreyTiff(EncodedBytes bytes, double scale);

} // namespace Vostra::LibImageProcessing
