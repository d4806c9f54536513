// The transforms run in bands side by side must give OpenCV's own transforms bit for bit.
#include "imageprocessing/Image.h"
#include "imageprocessing/ImageOperations.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace Vostra::LibImageProcessing;

namespace {

// Transform sizes (rows x columns): one or two pixels wide or high, odd and even, and the
// transform size of a full-size chamber image.
const cv::Size sizes[] = {{2, 2},     {3, 2},     {2, 3}, {9, 5}, {75, 45},    {48, 64},
                          {243, 135}, {250, 256}, {1, 8}, {8, 1}, {3456, 2304}};

std::string name(const cv::Size& size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// Random pixels, some of them on a plateau and some 0.
cv::Mat realImage(const cv::Size& size, cv::RNG& random)
{
    cv::Mat image(size, CV_32F);
    random.fill(image, cv::RNG::UNIFORM, -50.0, 255.0);
    image(cv::Rect(0, 0, (size.width + 1) / 2, (size.height + 1) / 2)).setTo(17.0);
    image.row(size.height - 1).setTo(0.0);
    return image;
}

bool sameBits(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type()) {
        return false;
    }
    for (int row = 0; row < a.rows; ++row) {
        if (std::memcmp(a.ptr(row), b.ptr(row), a.cols * a.elemSize()) != 0) {
            return false;
        }
    }
    return true;
}

cv::Mat openCvSpectrum(const cv::Mat& real)
{
    cv::Mat spectrum;
    cv::dft(real, spectrum, cv::DFT_COMPLEX_OUTPUT);
    return spectrum;
}

cv::Mat openCvInverse(const cv::Mat& spectrum)
{
    cv::Mat real;
    cv::dft(spectrum, real, cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT);
    return real;
}

// The correlation computed with OpenCV's transforms of the whole images, one after the other.
PhaseShift openCvCorrelation(const cv::Mat& a, const cv::Mat& b, const std::optional<SizePoint>& limit)
{
    const Image spectrumA(openCvSpectrum(a));
    const Image spectrumB(openCvSpectrum(b));
    const double energy = squaredMagnitudeSum(spectrumB) * squaredMagnitudeSum(spectrumA);
    const Image correlation(openCvInverse(multiplyConjugate(spectrumA, spectrumB).mat()));
    const PixelValue peak = maxLocation(correlation, limit);
    const int x = peak.x > a.cols / 2 ? peak.x - a.cols : peak.x;
    const int y = peak.y > a.rows / 2 ? peak.y - a.rows : peak.y;
    const double value = static_cast<double>(peak.value);
    return {std::max(x, 0), std::max(y, 0), std::sqrt(std::fabs(1.0 - value * value / energy))};
}

} // namespace

TEST(Spectrum, TransformsGiveOpenCvsValuesBitForBit)
{
    cv::RNG random(11);
    for (const cv::Size& size : sizes) {
        const cv::Mat real = realImage(size, random);
        const cv::Mat expected = openCvSpectrum(real);
        const cv::Mat spectrum = dft(Image(real)).mat();
        EXPECT_TRUE(sameBits(spectrum, expected)) << name(size);
        EXPECT_TRUE(sameBits(inverseDft(Image(expected)).mat(), openCvInverse(expected))) << name(size);

        // A spectrum without the symmetry of a real image's, as a cross-power spectrum is in
        // its first column: the inverse reads the columns 0 to width / 2 as they are.
        cv::Mat complex(size, CV_32FC2);
        random.fill(complex, cv::RNG::UNIFORM, -1000.0, 1000.0);
        EXPECT_TRUE(sameBits(inverseDft(Image(complex)).mat(), openCvInverse(complex))) << name(size);
    }
}

TEST(Spectrum, PhaseCorrelationGivesTheShiftAndResponseOfOpenCvsTransformsBitForBit)
{
    cv::RNG random(13);
    for (const cv::Size& size : sizes) {
        const cv::Mat image = realImage(size, random);
        // A bright rectangle on 0, shifted by a third of the image, with some noise.
        cv::Mat mask(size, CV_32F, cv::Scalar(0));
        mask(cv::Rect(0, 0, (size.width + 1) / 2, (size.height + 1) / 2)).setTo(200.0);
        cv::Mat noise(size, CV_32F);
        random.fill(noise, cv::RNG::UNIFORM, 0.0, 20.0);
        mask += noise;
        const auto w = static_cast<std::size_t>(size.width);
        const auto h = static_cast<std::size_t>(size.height);
        std::vector<std::optional<SizePoint>> limits{std::nullopt, SizePoint{(w + 2) / 3, (h + 2) / 3}};
        if (size.area() < 100000) {
            limits.insert(limits.end(), {SizePoint{w, h}, SizePoint{w, 1}});
        }
        for (const std::optional<SizePoint>& limit : limits) {
            const PhaseShift expected = openCvCorrelation(image, mask, limit);
            const PhaseShift actual = phaseCorrelate(Image(image.clone()), Image(mask.clone()), limit, false);
            const std::string where = name(size) + (limit ? ", limit " + std::to_string(limit->y()) : "");
            EXPECT_EQ(actual.x, expected.x) << where;
            EXPECT_EQ(actual.y, expected.y) << where;
            EXPECT_EQ(std::memcmp(&actual.response, &expected.response, sizeof(double)), 0)
                << where << ": " << actual.response << " vs " << expected.response;
        }
    }
}
