#include "imageprocessing/ImageOperations.h"

#include "libutils/Contract.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace Vostra::LibImageProcessing {

Image dft(const Image& a)
{
    VEXOR_EXPECTS(a.type() == CV_32F || a.type() == CV_64F);
    const cv::Mat& source = a.mat();
    cv::Mat padded;
    cv::copyMakeBorder(source, padded, 0, cv::getOptimalDFTSize(source.rows) - source.rows, 0,
                       cv::getOptimalDFTSize(source.cols) - source.cols, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::Mat real;
    padded.convertTo(real, CV_32F);
    // The transform of the real image, expanded to its full complex spectrum.
    cv::Mat complex;
    cv::dft(real, complex, cv::DFT_COMPLEX_OUTPUT);
    return Image(complex);
}

Image inverseDft(const Image& a)
{
    cv::Mat result;
    cv::dft(a.mat(), result, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT);
    return Image(result);
}

Image multiplyConjugate(const Image& a, const Image& b)
{
    VEXOR_EXPECTS(a.size() == b.size());
    VEXOR_EXPECTS(a.type() == CV_32FC2 && b.type() == CV_32FC2);
    cv::Mat result = a.mat().clone();
    const cv::Mat& other = b.mat();
    for (int row = 0; row < result.rows; ++row) {
        auto* x = result.ptr<cv::Vec2f>(row);
        const auto* y = other.ptr<cv::Vec2f>(row);
        for (int col = 0; col < result.cols; ++col) {
            const float re = x[col][0] * y[col][0] + x[col][1] * y[col][1];
            const float im = x[col][1] * y[col][0] - x[col][0] * y[col][1];
            x[col] = cv::Vec2f(re, im);
        }
    }
    return Image(result);
}

PhaseShift phaseCorrelate(Image a, Image b, const std::optional<SizePoint>& limit, bool hanning)
{
    if (hanning) {
        cv::Mat window;
        cv::createHanningWindow(window, a.mat().size(), CV_32F);
        const Image weights(window);
        a = multiply(a, weights);
        b = multiply(b, weights);
    }
    const Image spectrumA = dft(a);
    const Image spectrumB = dft(b);
    const int width = spectrumA.mat().cols;
    const int height = spectrumA.mat().rows;

    const Image correlation = inverseDft(multiplyConjugate(spectrumA, spectrumB));
    const PixelValue peak = maxLocation(correlation, limit);

    const int x = peak.x > width / 2 ? peak.x - width : peak.x;
    const int y = peak.y > height / 2 ? peak.y - height : peak.y;
    const double peakValue = static_cast<double>(peak.value);
    const double response = std::sqrt(
        std::fabs(1.0 - peakValue * peakValue / (squaredMagnitudeSum(spectrumB) * squaredMagnitudeSum(spectrumA))));
    // A negative shift is reported as 0.
    return {std::max(x, 0), std::max(y, 0), response};
}

} // namespace Vostra::LibImageProcessing
