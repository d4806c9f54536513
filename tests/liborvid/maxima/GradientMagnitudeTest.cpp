#include "liborvid/analysis/maxima/GradientMagnitude.h"
#include "itksupport/ItkImages.h"
#include "libutils/RuntimeError.h"

#include <itkGradientMagnitudeRecursiveGaussianImageFilter.h>
#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <random>
#include <vector>

using namespace Vostra::LibOrvid::Analysis::Maxima;
using Vostra::TestSupport::itkImageOf;
using Vostra::TestSupport::pixelsOf;

namespace {

using GreyImage = itk::Image<std::uint8_t, 2>;
using RealImage = itk::Image<float, 2>;

// ITK's filter with a float output.
std::vector<float> itkGradient(const std::vector<std::uint8_t>& grey, std::size_t width, std::size_t height,
                               double sigma)
{
    auto filter = itk::GradientMagnitudeRecursiveGaussianImageFilter<GreyImage, RealImage>::New();
    filter->SetInput(itkImageOf(grey, width, height));
    filter->SetSigma(sigma);
    filter->Update();
    return pixelsOf(filter->GetOutput());
}

std::vector<float> gradient(const std::vector<std::uint8_t>& grey, std::size_t width, std::size_t height,
                            double sigma)
{
    std::vector<float> result(grey.size(), 77.0f);
    gradientMagnitude(grey.data(), result.data(), width, height, sigma);
    return result;
}

std::vector<std::uint8_t> grey8(const std::vector<float>& magnitudes)
{
    std::vector<std::uint8_t> result(magnitudes.size());
    std::transform(magnitudes.begin(), magnitudes.end(), result.begin(),
                   [](float value) { return cv::saturate_cast<std::uint8_t>(value); });
    return result;
}

// Bit for bit: no tolerance.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A few bright discs of soft edges on a dark ground with a little noise: gradients that stay
// mostly below saturation, like those of a chamber image.
std::vector<std::uint8_t> discs(std::size_t width, std::size_t height, std::mt19937& random)
{
    std::uniform_real_distribution<double> position(0.0, 1.0);
    std::uniform_int_distribution<int> noise(0, 3);
    struct Disc {
        double x, y, r;
    };
    std::vector<Disc> centres;
    for (int i = 0; i < 12; ++i) {
        centres.push_back({position(random) * width, position(random) * height, 2.0 + 10.0 * position(random)});
    }
    std::vector<std::uint8_t> grey(width * height);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            double value = 20.0;
            for (const Disc& d : centres) {
                const double r2 = ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y)) / (d.r * d.r);
                value = std::max(value, 220.0 / (1.0 + r2 * r2 * r2));
            }
            grey[y * width + x] = static_cast<std::uint8_t>(value + noise(random));
        }
    }
    return grey;
}

using Vostra::TestSupport::ImageShape;

} // namespace

// Shapes from the smallest the recursion accepts to a few hundred pixels (widths on and off
// the column blocks), random images of few and many grey levels and soft discs, for the
// segmentation's default sigma and larger ones; the second pass of the segmentation takes
// the gradient of a gradient image.
TEST(GradientMagnitude, GivesItkRecursiveGaussianGradientPixelForPixel)
{
    const ImageShape shapes[] = {{4, 4}, {4, 19}, {23, 4}, {5, 5}, {16, 16}, {17, 9}, {33, 47}, {301, 203}};
    const double sigmas[] = {0.25, 0.7, 1.5, 4.0};
    std::mt19937 random(11);
    for (const ImageShape& shape : shapes) {
        std::vector<std::vector<std::uint8_t>> images;
        for (const int levels : {2, 4, 256}) {
            std::uniform_int_distribution<int> level(0, levels - 1);
            std::vector<std::uint8_t> grey(shape.width * shape.height);
            for (auto& pixel : grey) {
                pixel = static_cast<std::uint8_t>(level(random) * (levels == 4 ? 1 : 255 / (levels - 1)));
            }
            images.push_back(std::move(grey));
        }
        images.push_back(discs(shape.width, shape.height, random));
        for (const double sigma : sigmas) {
            for (std::size_t i = 0; i < images.size(); ++i) {
                const std::vector<float> first = gradient(images[i], shape.width, shape.height, sigma);
                EXPECT_TRUE(sameBits(first, itkGradient(images[i], shape.width, shape.height, sigma)))
                    << shape.width << " x " << shape.height << ", image " << i << ", sigma " << sigma;
                const std::vector<std::uint8_t> rounded = grey8(first);
                EXPECT_TRUE(sameBits(gradient(rounded, shape.width, shape.height, sigma),
                                     itkGradient(rounded, shape.width, shape.height, sigma)))
                    << "gradient of the gradient, " << shape.width << " x " << shape.height << ", image " << i
                    << ", sigma " << sigma;
            }
        }
    }
}

// The 8-bit result is the float one rounded half to even and saturated.
TEST(GradientMagnitude, EightBitResultIsTheRoundedSaturatedMagnitude)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> level(0, 255);
    std::vector<std::uint8_t> grey(64 * 40);
    for (auto& pixel : grey) {
        pixel = static_cast<std::uint8_t>(level(random));
    }
    std::vector<std::uint8_t> result(grey.size(), 77);
    gradientMagnitude(grey.data(), result.data(), 64, 40, 0.7);
    EXPECT_TRUE(result == grey8(gradient(grey, 64, 40, 0.7)));
}

// The discs' gradients are neither all 0 nor all saturated: the comparison above sees values.
TEST(GradientMagnitude, SoftEdgesGiveUnsaturatedValues)
{
    std::mt19937 random(3);
    const auto grey = discs(120, 80, random);
    const auto result = gradient(grey, 120, 80, 0.7);
    const auto middle = std::count_if(result.begin(), result.end(), [](float v) { return v > 5 && v < 250; });
    EXPECT_GT(middle, 1000);
}

TEST(GradientMagnitude, ImagesOfFewerThanFourPixelsAlongAnAxisAreRefused)
{
    for (const ImageShape shape : {ImageShape{3, 10}, ImageShape{10, 3}, ImageShape{1, 1}}) {
        std::vector<std::uint8_t> grey(shape.width * shape.height, 9);
        EXPECT_THROW(gradient(grey, shape.width, shape.height, 0.25), Vostra::LibUtils::RuntimeError)
            << shape.width << " x " << shape.height;
    }
}

// One working memory serves a row of gradients of other images and shapes, larger and smaller
// than the one it was taken for, as the segmentation's two passes share theirs: each result is
// the one of a gradient with memory of its own, whatever the last one left in it.
TEST(GradientMagnitude, SharedWorkingMemoryGivesTheResultsOfFreshMemory)
{
    GradientMemory memory(30 * 20);
    std::mt19937 random(17);
    for (const ImageShape shape : {ImageShape{30, 20}, ImageShape{57, 41}, ImageShape{9, 6}, ImageShape{57, 41}}) {
        const std::vector<std::uint8_t> grey = discs(shape.width, shape.height, random);
        std::vector<std::uint8_t> shared(grey.size(), 77);
        gradientMagnitude(grey.data(), shared.data(), shape.width, shape.height, 0.7, memory);
        EXPECT_TRUE(shared == grey8(gradient(grey, shape.width, shape.height, 0.7)))
            << shape.width << " x " << shape.height;
    }
}
