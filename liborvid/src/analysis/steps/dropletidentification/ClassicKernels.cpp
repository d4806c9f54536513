#include "liborvid/analysis/steps/dropletidentification/ClassicKernels.h"

#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <cmath>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

int discHalfSide(double radius)
{
    return LibUtils::narrow<int>(std::ceil(radius));
}

} // namespace

LibImageProcessing::Image domeKernel(double radius)
{
    VEXOR_EXPECTS(radius > 0.0);
    const int n = discHalfSide(radius);
    cv::Mat kernel(2 * n + 1, 2 * n + 1, CV_32F);
    for (int y = 0; y < kernel.rows; ++y) {
        for (int x = 0; x < kernel.cols; ++x) {
            const double squared = static_cast<double>((x - n) * (x - n) + (y - n) * (y - n));
            kernel.at<float>(y, x) = static_cast<float>(1.0 - squared / (radius * radius));
        }
    }
    LibImageProcessing::Image image(kernel);
    clearOutsideDisc(image, radius);
    return image;
}

void clearOutsideDisc(LibImageProcessing::Image& image, double radius)
{
    const int n = discHalfSide(radius);
    cv::Mat& mat = image.mat();
    VEXOR_EXPECTS(mat.type() == CV_32F && mat.rows == 2 * n + 1 && mat.cols == 2 * n + 1);
    for (int i = 0; i <= 2 * n; ++i) {
        for (int j = 0; j <= 2 * n; ++j) {
            if (std::sqrt(static_cast<double>((i - n) * (i - n) + (j - n) * (j - n))) > radius) {
                mat.at<float>(i, j) = 0.0F;
            }
        }
    }
}

LibImageProcessing::Image internalRegularityKernel(double factor)
{
    VEXOR_EXPECTS(factor >= 0.0 && factor <= 1.0);
    const auto corner = static_cast<float>(factor / 2.0);
    const auto edge = static_cast<float>(1.0 - factor);
    const auto middle = static_cast<float>(2.0 * factor - 4.0);
    return LibImageProcessing::Image(
        cv::Mat((cv::Mat_<float>(3, 3) << corner, edge, corner, edge, middle, edge, corner, edge, corner)));
}

LibImageProcessing::Image laplacianKernel()
{
    return LibImageProcessing::Image(cv::Mat((cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 4, -1, 0, -1, 0)));
}

LibImageProcessing::Image logKernel(int size, float sigma)
{
    VEXOR_EXPECTS(size > 0 && size % 2 == 1);
    const int a = -(size - size % 2) / 2;
    cv::Mat kernel(size, size, CV_32F);
    float gaussianSum = 0.0F;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const auto y = static_cast<float>(a + i);
            const auto x = static_cast<float>(a + j);
            const float g = std::exp(-(x * x + y * y) / (2.0F * sigma * sigma));
            kernel.at<float>(i, j) = g;
            gaussianSum += g;
        }
    }
    const float sigma4 = sigma * sigma * sigma * sigma;
    float sum = 0.0F;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const auto y = static_cast<float>(a + i);
            const auto x = static_cast<float>(a + j);
            float& k = kernel.at<float>(i, j);
            k = (x * x + y * y - 2.0F * sigma * sigma) / sigma4 * k / gaussianSum;
            sum += k;
        }
    }
    const float shift = sum / static_cast<float>(size * size);
    kernel -= shift;
    return LibImageProcessing::Image(kernel);
}

} // namespace Vostra::LibOrvid::Analysis::Steps
