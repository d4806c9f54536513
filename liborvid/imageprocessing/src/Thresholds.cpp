#include "imageprocessing/ImageOperations.h"

#include "RowBands.h"

#include <opencv2/imgproc.hpp>

#include <array>

namespace Vostra::LibImageProcessing {

namespace {

// Each pixel converted on its own: a chamber image's bands of rows go side by side.
cv::Mat toEightBit(const Image& a)
{
    constexpr std::size_t rowsPerBand = 128;
    return convertedInBands(a.mat(), CV_8U, 255.0, rowsPerBand);
}

std::array<double, 256> histogram(const cv::Mat& eightBit)
{
    std::array<double, 256> counts{};
    for (int row = 0; row < eightBit.rows; ++row) {
        const auto* pixel = eightBit.ptr<std::uint8_t>(row);
        for (int col = 0; col < eightBit.cols; ++col) {
            counts[pixel[col]] += 1.0;
        }
    }
    return counts;
}

} // namespace

std::pair<Image, double> otsuThreshold(const Image& a)
{
    cv::Mat mask;
    const double level = cv::threshold(toEightBit(a), mask, 0.0, 255.0, cv::THRESH_BINARY | cv::THRESH_OTSU);
    return {Image(mask), level / 255.0};
}

std::pair<double, double> multiOtsuThresholds(const Image& a)
{
    const auto h = histogram(toEightBit(a));
    const double n = static_cast<double>(a.mat().total());

    std::array<double, 256> p{};
    double totalMean = 0.0;
    for (int i = 0; i < 256; ++i) {
        p[i] = h[i] / n;
        totalMean += i * h[i] / n;
    }

    double best = 0.0;
    int bestLow = 0;
    int bestHigh = 0;
    double w0 = 0.0;
    double m0 = 0.0;
    for (int t1 = 0; t1 < 256; ++t1) {
        w0 += p[t1];
        m0 += t1 * p[t1];
        const double mu0 = m0 / w0;
        double w1 = 0.0;
        double m1 = 0.0;
        for (int t2 = t1 + 1; t2 < 256; ++t2) {
            w1 += p[t2];
            m1 += t2 * h[t2] / n;
            const double mu1 = m1 / w1;
            const double w2 = 1.0 - (w1 + w0);
            if (w2 <= 0.0) {
                break;
            }
            const double mu2 = (totalMean - (m1 + m0)) / w2;
            const double variance = w0 * (mu0 - totalMean) * (mu0 - totalMean) +
                                    w1 * (mu1 - totalMean) * (mu1 - totalMean) +
                                    w2 * (mu2 - totalMean) * (mu2 - totalMean);
            // A NaN variance (an empty class) never wins.
            if (variance > best) {
                best = variance;
                bestLow = t1;
                bestHigh = t2;
            }
        }
    }
    return {bestLow / 255.0, bestHigh / 255.0};
}

} // namespace Vostra::LibImageProcessing
