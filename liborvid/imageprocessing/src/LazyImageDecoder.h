#pragma once
// OpenCV's image decoders, loaded on first use. Their library links the codecs of every format
// OpenCV knows (GDAL, DICOM, OpenEXR, JPEG 2000…, about a hundred libraries): loading them costs
// a program about 0.1 s of processor time and thousands of page faults at start, which a
// program that decodes no image (a command's --help, a run that fails early) should not pay.

#include <opencv2/core/mat.hpp>

namespace Vostra::LibImageProcessing {

// cv::imdecode(buffer, flags), from the decoders' library loaded on the first call (once per
// process, thread-safe). Throws cv::Exception where cv::imdecode does; an empty image when the
// library cannot be loaded.
cv::Mat decodeWithOpenCv(const cv::Mat& buffer, int flags);

} // namespace Vostra::LibImageProcessing
