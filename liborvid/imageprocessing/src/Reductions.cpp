#include "imageprocessing/ImageOperations.h"

#include "CvConversions.h"

#include "libutils/Contract.h"

#include <limits>

namespace Vostra::LibImageProcessing {

namespace {

double pixelSum(const cv::Mat& mat)
{
    VEXOR_EXPECTS(mat.type() == CV_32F);
    double sum = 0.0;
    for (int row = 0; row < mat.rows; ++row) {
        const auto* pixel = mat.ptr<float>(row);
        for (int col = 0; col < mat.cols; ++col) {
            sum += static_cast<double>(pixel[col]);
        }
    }
    return sum;
}

} // namespace

double sumRatio(const Image& a, const Image& b)
{
    const double denominator = pixelSum(b.mat());
    if (denominator == 0.0) {
        return 0.0;
    }
    return pixelSum(a.mat()) / denominator;
}

double mean(const Image& a)
{
    return pixelSum(a.mat()) / static_cast<double>(a.mat().total());
}

std::pair<double, double> minMax(const Image& a)
{
    VEXOR_EXPECTS(!a.mat().empty());
    double smallest = 0.0;
    double largest = 0.0;
    cv::minMaxLoc(a.mat(), &smallest, &largest);
    VEXOR_EXPECTS(smallest <= largest);
    return {smallest, largest};
}

double squaredMagnitudeSum(const Image& a)
{
    VEXOR_EXPECTS(a.type() == CV_32FC2);
    const cv::Mat& mat = a.mat();
    double sum = 0.0;
    for (int row = 0; row < mat.rows; ++row) {
        const auto* pixel = mat.ptr<cv::Vec2f>(row);
        for (int col = 0; col < mat.cols; ++col) {
            const auto re = static_cast<double>(pixel[col][0]);
            const auto im = static_cast<double>(pixel[col][1]);
            sum += re * re + im * im;
        }
    }
    return sum;
}

std::vector<double> toVector(const Image& a)
{
    const cv::Mat& mat = a.mat();
    VEXOR_EXPECTS(mat.type() == CV_32F);
    VEXOR_EXPECTS(mat.total() <= static_cast<std::size_t>(std::numeric_limits<int>::max()));
    std::vector<double> values;
    values.reserve(mat.total());
    for (int row = 0; row < mat.rows; ++row) {
        const auto* pixel = mat.ptr<float>(row);
        values.insert(values.end(), pixel, pixel + mat.cols);
    }
    return values;
}

PixelValue maxLocation(const Image& a, const std::optional<SizePoint>& limit)
{
    VEXOR_EXPECTS(a.type() == CV_32F);
    cv::Mat searched = a.mat();
    if (limit) {
        // OpenCV refuses a rectangle outside the image.
        searched = a.mat()(cv::Rect(0, 0, toCvInt(limit->x()), toCvInt(limit->y())));
    }
    VEXOR_EXPECTS(!searched.empty());
    PixelValue best{0, 0, searched.at<float>(0, 0)};
    for (int row = 0; row < searched.rows; ++row) {
        const auto* pixel = searched.ptr<float>(row);
        for (int col = 0; col < searched.cols; ++col) {
            if (pixel[col] > best.value) {
                best = {col, row, pixel[col]};
            }
        }
    }
    return best;
}

} // namespace Vostra::LibImageProcessing
