/*
 * Converts pictures between QImage and OpenCV by wrapping the QImage's memory, padded rows
 * included, in a matrix header and letting cvtColor swap red and blue.
 */
#include "ImageMat.h"

#include <opencv2/imgproc.hpp>

namespace Vostra::LibOrvidGui {

cv::Mat qImageToMat(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const cv::Mat wrapped(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
        static_cast<std::size_t>(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(wrapped, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

QImage matToQImage(const cv::Mat& bgr)
{
    QImage rgb(bgr.cols, bgr.rows, QImage::Format_RGB888);
    cv::Mat target(rgb.height(), rgb.width(), CV_8UC3, rgb.bits(), static_cast<std::size_t>(rgb.bytesPerLine()));
    // The target already has the right size and type, so cvtColor writes straight into the
    // QImage's pixels.
    cv::cvtColor(bgr, target, cv::COLOR_BGR2RGB);
    return rgb;
}

} // namespace Vostra::LibOrvidGui
