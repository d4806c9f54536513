#pragma once

#include <QImage>

#include <opencv2/core.hpp>

namespace Vostra::LibOrvidGui {

// The picture as an 8-bit, three-channel OpenCV matrix in blue-green-red order (a copy).
cv::Mat qImageToMat(const QImage& image);

// A QImage::Format_RGB888 picture from an 8-bit, three-channel blue-green-red matrix (a copy).
QImage matToQImage(const cv::Mat& bgr);

} // namespace Vostra::LibOrvidGui
