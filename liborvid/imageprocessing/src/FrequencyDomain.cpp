#include "imageprocessing/ImageOperations.h"

#include "CvConversions.h"
#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace Vostra::LibImageProcessing {

namespace {

// x * conj(y) pixel by pixel into `out` (of the inputs' size and type), which may be x itself,
// in the columns [0, columns).
void multiplyConjugateInto(const cv::Mat& x, const cv::Mat& y, cv::Mat& out, int columns)
{
    VEXOR_EXPECTS(columns <= out.cols);
    for (int row = 0; row < out.rows; ++row) {
        const auto* a = x.ptr<cv::Vec2f>(row);
        const auto* b = y.ptr<cv::Vec2f>(row);
        auto* result = out.ptr<cv::Vec2f>(row);
        for (int col = 0; col < columns; ++col) {
            const float re = a[col][0] * b[col][0] + a[col][1] * b[col][1];
            const float im = a[col][1] * b[col][0] - a[col][0] * b[col][1];
            result[col] = cv::Vec2f(re, im);
        }
    }
}

} // namespace

SizePoint dftSize(const SizePoint& size)
{
    return {static_cast<std::size_t>(cv::getOptimalDFTSize(toCvInt(size.x()))),
            static_cast<std::size_t>(cv::getOptimalDFTSize(toCvInt(size.y())))};
}

DftCanvas dftCanvas(const SizePoint& size)
{
    const SizePoint whole = dftSize(size);
    cv::Mat canvas(toCvInt(whole.y()), toCvInt(whole.x()), CV_32F);
    const int width = toCvInt(size.x());
    const int height = toCvInt(size.y());
    // Only the margins are cleared: the caller writes the part.
    canvas.rowRange(height, canvas.rows).setTo(0);
    canvas(cv::Rect(width, 0, canvas.cols - width, height)).setTo(0);
    return {Image(canvas), Image(canvas(cv::Rect(0, 0, width, height)))};
}

Image dft(const Image& a)
{
    VEXOR_EXPECTS(a.type() == CV_32F || a.type() == CV_64F);
    // Converted (if need be) before it is padded with zeros: the same floats, one copy less.
    cv::Mat source = a.mat();
    if (source.type() != CV_32F) {
        a.mat().convertTo(source, CV_32F);
    }
    cv::Mat real = source;
    const int rows = cv::getOptimalDFTSize(source.rows);
    const int cols = cv::getOptimalDFTSize(source.cols);
    if (rows != source.rows || cols != source.cols) {
        cv::copyMakeBorder(source, real, 0, rows - source.rows, 0, cols - source.cols, cv::BORDER_CONSTANT,
                           cv::Scalar(0));
    }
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
    cv::Mat result(a.mat().size(), CV_32FC2);
    multiplyConjugateInto(a.mat(), b.mat(), result, result.cols);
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
    VEXOR_EXPECTS(a.size() == b.size());
    // The buffers are chamber-sized. The correlation is written over a's pixels when nothing
    // else sees them and they have the transform's size (otherwise a goes once transformed);
    // b goes once transformed and b's spectrum once the cross-power spectrum, written over a's
    // spectrum, is made. The two transforms are independent and run side by side.
    const bool reuseA = a.type() == CV_32F && a.mat().isContinuous() && a.mat().u != nullptr &&
                        a.mat().u->refcount == 1 && dftSize(a.size()) == a.size();
    Image spectrumA;
    Image spectrumB;
    double energyA = 0.0;
    double energyB = 0.0;
    parallelFor(2, [&](std::size_t i) {
        Image& input = i == 0 ? a : b;
        Image& spectrum = i == 0 ? spectrumA : spectrumB;
        spectrum = dft(input);
        if (i == 1 || !reuseA) {
            input = Image();
        }
        (i == 0 ? energyA : energyB) = squaredMagnitudeSum(spectrum);
    });
    VEXOR_EXPECTS(spectrumA.size() == spectrumB.size());
    const int width = spectrumA.mat().cols;
    const int height = spectrumA.mat().rows;
    const double energy = energyB * energyA;

    // The inverse transform to a real image reads the columns 0 to width / 2 of its input only
    // (the others are their mirror images): the cross-power spectrum is made in those.
    multiplyConjugateInto(spectrumA.mat(), spectrumB.mat(), spectrumA.mat(), width / 2 + 1);
    spectrumB = Image();
    cv::Mat correlation = reuseA ? a.mat() : cv::Mat();
    const uchar* const reused = correlation.data;
    cv::dft(spectrumA.mat(), correlation, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT);
    VEXOR_ENSURES(!reuseA || correlation.data == reused);
    spectrumA = Image();
    const PixelValue peak = maxLocation(Image(correlation), limit);

    const int x = peak.x > width / 2 ? peak.x - width : peak.x;
    const int y = peak.y > height / 2 ? peak.y - height : peak.y;
    const double peakValue = static_cast<double>(peak.value);
    const double response = std::sqrt(std::fabs(1.0 - peakValue * peakValue / energy));
    // A negative shift is reported as 0.
    return {std::max(x, 0), std::max(y, 0), response};
}

} // namespace Vostra::LibImageProcessing
