#include "imageprocessing/ImageOperations.h"

#include "CvConversions.h"
#include "RowBands.h"

#include "imageprocessing/FixedPoint.h"

#include "libutils/Contract.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace Vostra::LibImageProcessing {

namespace {

cv::Mat ellipticElement(std::size_t radius)
{
    VEXOR_EXPECTS(radius <= (static_cast<std::size_t>(std::numeric_limits<int>::max()) - 1) / 2);
    const int side = toCvInt(2 * radius + 1);
    return cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(side, side));
}

} // namespace

void gaussianBlurInto(const Image& a, std::size_t kernelSize, double sigma, Image& into)
{
    VEXOR_EXPECTS(kernelSize % 2 == 1);
    VEXOR_EXPECTS(into.size() == a.size() && into.type() == a.type());
    const int k = toCvInt(kernelSize);
    const uchar* const pixels = into.mat().data;
    const cv::Mat& source = a.mat();
    cv::Mat& target = into.mat();
    // OpenCV filters on one thread. Bands of rows of a chamber image in floats are filtered
    // side by side: each band is a view into the whole image, so its filter reads the rows
    // around it as they are, and extrapolates the border only at the image's own edges, as for
    // the whole image. (OpenCV's fixed-point blur of 8-bit images rounds differently on views.)
    // In place, a band would read rows another one has written already.
    constexpr int rowsPerBand = 128;
    const bool apart = source.dataend <= target.datastart || target.dataend <= source.datastart;
    if (source.depth() != CV_32F || !apart || source.rows < 2 * rowsPerBand) {
        cv::GaussianBlur(source, target, cv::Size(k, k), sigma, sigma, cv::BORDER_REFLECT_101);
    } else {
        forEachRowBand(source.rows, rowsPerBand, [&](const cv::Range& rows) {
            cv::Mat band = target.rowRange(rows);
            cv::GaussianBlur(source.rowRange(rows), band, cv::Size(k, k), sigma, sigma, cv::BORDER_REFLECT_101);
        });
    }
    VEXOR_ENSURES(into.mat().data == pixels);
}

Image gaussianBlur(const Image& a, std::size_t kernelSize, double sigma)
{
    Image result(cv::Mat(a.mat().size(), a.type()));
    gaussianBlurInto(a, kernelSize, sigma, result);
    return result;
}

Image highPass(const Image& a, double sigma, double amount)
{
    const auto kernelSize = static_cast<std::size_t>(std::lround(2.0 * std::ceil(3.0 * sigma) + 1.0));
    const Image blur = gaussianBlur(a, kernelSize, sigma);
    cv::Mat difference;
    cv::subtract(a.mat(), cv::Mat(amount * blur.mat()), difference);
    const auto [lo, hi] = minMax(a);
    return normalize(Image(difference), lo, hi);
}

Image filter2D(const Image& a, const Image& kernel)
{
    cv::Mat result;
    cv::filter2D(a.mat(), result, -1, kernel.mat(), cv::Point(-1, -1), 0.0, cv::BORDER_REFLECT_101);
    return Image(result);
}

Image filter2DFixedPoint(const Image& a, const Image& kernel)
{
    // The 16-bit input is gone before the float result is made.
    const FixedPointImage filtered = FixedPointImage::of(a).filtered(kernel);
    return filtered.toImage();
}

Image dilate(const Image& a, std::size_t radius)
{
    cv::Mat result;
    cv::dilate(a.mat(), result, ellipticElement(radius));
    return Image(result);
}

Image erode(const Image& a, std::size_t radius)
{
    cv::Mat result;
    cv::erode(a.mat(), result, ellipticElement(radius));
    return Image(result);
}

Image normalize(const Image& a, double alpha, double beta)
{
    cv::Mat result;
    cv::normalize(a.mat(), result, alpha, beta, cv::NORM_MINMAX);
    return Image(result);
}

} // namespace Vostra::LibImageProcessing
