#include "imageprocessing/ImageOperations.h"

#include "CvConversions.h"
#include "HalfSpectrum.h"
#include "RowBands.h"
#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vostra::LibImageProcessing {

namespace {

// The image in CV_32F, widened with zeros to its transform's size: converted before it is
// padded, the same floats with one copy less; the image itself when it has that form.
cv::Mat transformCanvas(const Image& a)
{
    VEXOR_EXPECTS(a.type() == CV_32F || a.type() == CV_64F);
    cv::Mat source = a.mat();
    if (source.type() != CV_32F) {
        a.mat().convertTo(source, CV_32F);
    }
    const int rows = cv::getOptimalDFTSize(source.rows);
    const int cols = cv::getOptimalDFTSize(source.cols);
    if (rows == source.rows && cols == source.cols) {
        return source;
    }
    cv::Mat padded;
    cv::copyMakeBorder(source, padded, 0, rows - source.rows, 0, cols - source.cols, cv::BORDER_CONSTANT,
                       cv::Scalar(0));
    return padded;
}

} // namespace

SizePoint dftSize(const SizePoint& size)
{
    return {static_cast<std::size_t>(cv::getOptimalDFTSize(toCvInt(size.x()))),
            static_cast<std::size_t>(cv::getOptimalDFTSize(toCvInt(size.y())))};
}

DftCanvas dftCanvas(const SizePoint& size)
{
    return dftCanvas(size, size);
}

DftCanvas dftCanvas(const SizePoint& size, const SizePoint& filled)
{
    VEXOR_EXPECTS(filled.x() <= size.x() && filled.y() <= size.y());
    const SizePoint whole = dftSize(size);
    // Rows with room for the spectrum's width / 2 + 1 complex values, which the transform of
    // the canvas then writes over its pixels instead of into fresh memory.
    const int columns = toCvInt(whole.x());
    cv::Mat rows(toCvInt(whole.y()), 2 * (columns / 2 + 1), CV_32F);
    cv::Mat canvas = rows.colRange(0, columns);
    // Only the margins are cleared (their first touch faults in the whole buffer): the caller
    // writes the part.
    const cv::Rect part(0, 0, toCvInt(filled.x()), toCvInt(filled.y()));
    clearAround(canvas, part);
    return {Image(canvas), Image(canvas(part))};
}

Image dft(const Image& a)
{
    const cv::Mat real = transformCanvas(a);
    if (!transformsInTwoPasses(real.size())) {
        cv::Mat complex;
        cv::dft(real, complex, cv::DFT_COMPLEX_OUTPUT);
        return Image(complex);
    }
    // The transform of the real image, expanded to its full complex spectrum.
    return Image(fullSpectrum(halfSpectra({real}).front()));
}

Image inverseDft(const Image& a)
{
    const cv::Mat& spectrum = a.mat();
    cv::Mat result;
    if (spectrum.type() == CV_32FC2 && transformsInTwoPasses(spectrum.size())) {
        result = inverseToReal(spectrum, nullptr, spectrum.cols, spectrum.rows);
    } else {
        cv::dft(spectrum, result, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT);
    }
    return Image(result);
}

Image multiplyConjugate(const Image& a, const Image& b)
{
    VEXOR_EXPECTS(a.size() == b.size());
    VEXOR_EXPECTS(a.type() == CV_32FC2 && b.type() == CV_32FC2);
    cv::Mat result(a.mat().size(), CV_32FC2);
    for (int row = 0; row < result.rows; ++row) {
        const auto* x = a.mat().ptr<cv::Vec2f>(row);
        const auto* y = b.mat().ptr<cv::Vec2f>(row);
        auto* product = result.ptr<cv::Vec2f>(row);
        for (int col = 0; col < result.cols; ++col) {
            product[col] = conjugateProduct(x[col], y[col]);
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
    VEXOR_EXPECTS(a.size() == b.size());
    std::vector<cv::Mat> images{transformCanvas(a), transformCanvas(b)};
    // The images go once transformed, unless the caller holds them too.
    a = Image();
    b = Image();
    const int width = images.front().cols;
    const int height = images.front().rows;
    // The peak is searched in the rows within the limit only: the others are not computed.
    const int rows = limit ? std::min(height, toCvInt(limit->y())) : height;
    double energyA = 0.0;
    double energyB = 0.0;
    cv::Mat correlation;
    if (transformsInTwoPasses(images.front().size())) {
        // Each energy is added up alongside the next transform: the cross-power spectrum is
        // taken pixel by pixel as the inverse reads it, in the columns 0 to width / 2.
        const std::vector<HalfSpectrum> spectra =
            halfSpectra(images, [&](const HalfSpectrum& spectrumA) { energyA = squaredMagnitudeSum(spectrumA); });
        images.clear();
        correlation = inverseToReal(spectra[0].columns, &spectra[1].columns, width, rows,
                                    [&] { energyB = squaredMagnitudeSum(spectra[1]); });
    } else {
        // One row or one column: OpenCV's transforms of one pass.
        const Image spectrumA = dft(Image(images[0]));
        const Image spectrumB = dft(Image(images[1]));
        images.clear();
        energyA = squaredMagnitudeSum(spectrumA);
        energyB = squaredMagnitudeSum(spectrumB);
        cv::dft(multiplyConjugate(spectrumA, spectrumB).mat(), correlation, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT);
    }
    const double energy = energyB * energyA;
    const PixelValue peak = maxLocation(Image(correlation), limit);

    const int x = peak.x > width / 2 ? peak.x - width : peak.x;
    const int y = peak.y > height / 2 ? peak.y - height : peak.y;
    const double peakValue = static_cast<double>(peak.value);
    const double response = std::sqrt(std::fabs(1.0 - peakValue * peakValue / energy));
    // A negative shift is reported as 0.
    return {std::max(x, 0), std::max(y, 0), response};
}

} // namespace Vostra::LibImageProcessing
