#include "imageprocessing/ImageOperations.h"

#include "libutils/Contract.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace Vostra::LibImageProcessing {

namespace {

// `f` applied to every pixel of a float image, in row-major order.
template <class F> void mapPixelsInPlace(cv::Mat& mat, F f)
{
    VEXOR_EXPECTS(mat.type() == CV_32F);
    for (int row = 0; row < mat.rows; ++row) {
        auto* pixel = mat.ptr<float>(row);
        for (int col = 0; col < mat.cols; ++col) {
            pixel[col] = f(pixel[col]);
        }
    }
}

// A copy of a float image with `f` applied to every pixel.
template <class F> Image mapPixels(const Image& a, F f)
{
    VEXOR_EXPECTS(a.type() == CV_32F);
    cv::Mat result = a.mat().clone();
    mapPixelsInPlace(result, f);
    return Image(result);
}

float inverted(float v)
{
    return 1.0f - v;
}

} // namespace

BorderMode borderModeFromNumber(int number)
{
    return number >= 0 && number <= 5 ? static_cast<BorderMode>(number) : BorderMode::Constant;
}

Image add(const Image& a, const Image& b)
{
    cv::Mat result;
    cv::add(a.mat(), b.mat(), result);
    return Image(result);
}

Image operator+(Image a, const Image& b)
{
    return add(a, b);
}

Image subtract(const Image& a, const Image& b)
{
    cv::Mat result;
    cv::subtract(a.mat(), b.mat(), result);
    return Image(result);
}

Image multiply(const Image& a, const Image& b)
{
    cv::Mat result;
    cv::multiply(a.mat(), b.mat(), result, 1.0);
    return Image(result);
}

Image divide(const Image& a, const Image& b)
{
    cv::Mat result;
    cv::divide(a.mat(), b.mat(), result, 1.0);
    return Image(result);
}

Image absolute(const Image& a)
{
    return mapPixels(a, [](float v) { return std::fabs(v); });
}

Image invert(const Image& a)
{
    return mapPixels(a, inverted);
}

void invertInPlace(Image& a)
{
    mapPixelsInPlace(a.mat(), inverted);
}

Image threshold(const Image& a, double t)
{
    cv::Mat result;
    cv::threshold(a.mat(), result, t, 1.0, cv::THRESH_BINARY);
    return Image(result);
}

void thresholdInPlace(Image& a, double t)
{
    const uchar* const pixels = a.mat().data;
    cv::threshold(a.mat(), a.mat(), t, 1.0, cv::THRESH_BINARY);
    VEXOR_ENSURES(a.mat().data == pixels);
}

Image zeroBelow(const Image& a, double t)
{
    const auto limit = static_cast<float>(t);
    return mapPixels(a, [limit](float v) { return v < limit ? 0.0f : v; });
}

} // namespace Vostra::LibImageProcessing
