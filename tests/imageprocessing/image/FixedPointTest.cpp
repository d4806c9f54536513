#include "imageprocessing/FixedPoint.h"
#include "imageprocessing/ImageOperations.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace Vostra::LibImageProcessing;

namespace {

Image kernelOf(int rows, int columns, const std::vector<float>& values)
{
    cv::Mat kernel(rows, columns, CV_32F);
    std::copy(values.begin(), values.end(), kernel.begin<float>());
    return Image(kernel);
}

// The 3 x 3 regularity kernel of a factor f: f/2 at the corners, 1 - f at the edges, 2f - 4
// in the middle.
Image regularityKernel(double f)
{
    const auto c = static_cast<float>(f / 2.0);
    const auto e = static_cast<float>(1.0 - f);
    const auto m = static_cast<float>(2.0 * f - 4.0);
    return kernelOf(3, 3, {c, e, c, e, m, e, c, e, c});
}

// Random levels over the whole 16-bit range, with runs of 0 and 65535 so that responses
// saturate at both ends, and of equal odd levels so that halves occur.
Image randomImage(int width, int height, std::uint64_t seed)
{
    cv::Mat levels(height, width, CV_16U);
    cv::RNG rng(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int kind = rng.uniform(0, 8);
            levels.at<std::uint16_t>(y, x) = kind == 0   ? 0
                                             : kind == 1 ? 65535
                                             : kind == 2 ? 12345
                                                         : static_cast<std::uint16_t>(rng.uniform(0, 65536));
        }
    }
    cv::Mat image;
    levels.convertTo(image, CV_32F, 1.0 / 65535.0);
    return Image(image);
}

cv::Mat openCvFiltered(const Image& image, const Image& kernel)
{
    cv::Mat levels;
    image.mat().convertTo(levels, CV_16U, 65535.0);
    cv::Mat filtered;
    cv::filter2D(levels, filtered, CV_16U, kernel.mat(), cv::Point(-1, -1), 0.0, cv::BORDER_REFLECT_101);
    return filtered;
}

int differingPixels(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() ? cv::countNonZero(a != b) : -1;
}

} // namespace

// Exact kernels are computed by our own loops, the others by OpenCV: both give OpenCV's pixels
// on every shape, including images narrower or lower than the kernel (borders reflected more
// than once), bands of rows that end inside the image, rounding halves and saturation.
TEST(FixedPointImage, FilteredGivesOpenCvsSixteenBitFilterPixelForPixel)
{
    const std::vector<std::pair<std::string, Image>> kernels{
        {"laplacian", kernelOf(3, 3, {0, -1, 0, -1, 4, -1, 0, -1, 0})},
        {"regularity 1", regularityKernel(1.0)},
        {"regularity 0.5", regularityKernel(0.5)},
        {"regularity 0.25", regularityKernel(0.25)},
        {"regularity 0", regularityKernel(0.0)},
        {"regularity 0.3 (not dyadic)", regularityKernel(0.3)},
        {"row, asymmetric", kernelOf(1, 3, {1.0F, 0.0F, -1.0F})},
        {"column of quarters", kernelOf(3, 1, {0.25F, 0.5F, 0.25F})},
        {"5 x 5 of 2^-6", kernelOf(5, 5, std::vector<float>(25, 1.0F / 64.0F))},
        {"256 units", kernelOf(1, 2, {128.0F, -128.0F})},
        {"257 units", kernelOf(1, 2, {128.0F, -129.0F})},
        {"single tap", kernelOf(1, 1, {0.5F})},
        {"all zero", kernelOf(3, 3, std::vector<float>(9, 0.0F))},
        {"tiny dyadic", kernelOf(1, 3, {0x1p-40F, -0x1p-38F, 0x1p-40F})},
    };
    const std::vector<cv::Size> shapes{{1, 1}, {1, 9}, {9, 1}, {2, 2}, {7, 5}, {33, 70}, {131, 97}};
    std::uint64_t seed = 1;
    for (const auto& [name, kernel] : kernels) {
        for (const cv::Size& shape : shapes) {
            const Image image = randomImage(shape.width, shape.height, seed++);
            const FixedPointImage ours = FixedPointImage::of(image).filtered(kernel);
            EXPECT_EQ(differingPixels(ours.levels(), openCvFiltered(image, kernel)), 0)
                << name << ", " << shape.width << " x " << shape.height;
        }
    }
}

// Levels of at most `top`, many of them odd.
Image smallLevels(int width, int height, int top, std::uint64_t seed)
{
    cv::Mat levels(height, width, CV_16U);
    cv::RNG rng(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            levels.at<std::uint16_t>(y, x) = static_cast<std::uint16_t>(rng.uniform(0, top + 1));
        }
    }
    cv::Mat image;
    levels.convertTo(image, CV_32F, 1.0 / 65535.0);
    return Image(image);
}

Image randomKernel(int rows, int columns, std::uint64_t seed)
{
    cv::Mat kernel(rows, columns, CV_32F);
    cv::RNG rng(seed);
    rng.fill(kernel, cv::RNG::UNIFORM, -0.3, 0.4);
    return Image(kernel);
}

// Kernels of 50 taps or more are correlated by DFT blocks, side by side: every pixel is
// OpenCV's, on images of one block, of several with cut-off last blocks, narrower or lower
// than a block or than the kernel. A kernel of equal taps 3.5 on odd sums of levels makes
// exact responses halves, so that the last bit of each block's transforms decides the
// rounding: a block laid out or transformed otherwise than OpenCV's shows.
TEST(FixedPointImage, LargeKernelsGiveOpenCvsBlockCorrelationPixelForPixel)
{
    const std::vector<std::pair<std::string, Image>> kernels{
        {"9 x 9", randomKernel(9, 9, 3)},
        {"5 x 10, the fewest taps", randomKernel(5, 10, 4)},
        {"7 x 7, filtered directly", randomKernel(7, 7, 5)},
        {"1 x 64", randomKernel(1, 64, 6)},
        {"17 x 3", randomKernel(17, 3, 7)},
        {"halves 9 x 9", kernelOf(9, 9, std::vector<float>(81, 3.5F))},
        {"halves 3 x 20", kernelOf(3, 20, std::vector<float>(60, 3.5F))},
    };
    const std::vector<cv::Size> shapes{{1, 1},    {3, 2},    {40, 30},   {248, 248}, {249, 250},
                                       {600, 530}, {13, 700}, {700, 13}, {1031, 777}};
    std::uint64_t seed = 100;
    for (const auto& [name, kernel] : kernels) {
        const bool halves = name.rfind("halves", 0) == 0;
        for (const cv::Size& shape : shapes) {
            const Image image = halves ? smallLevels(shape.width, shape.height, 200, seed++)
                                       : randomImage(shape.width, shape.height, seed++);
            const FixedPointImage ours = FixedPointImage::of(image).filtered(kernel);
            EXPECT_EQ(differingPixels(ours.levels(), openCvFiltered(image, kernel)), 0)
                << name << ", " << shape.width << " x " << shape.height;
        }
    }
}

// The levels are converted by bands of rows: every pixel of every band, the last one cut
// short included, as OpenCV converts the whole image, for floats between the levels (halves
// rounded to even), beyond both ends, NaN and infinities.
TEST(FixedPointImage, LevelsAreOpenCvsConversionOfTheWholeImage)
{
    const float specials[] = {0.0F, -0.0F, 1.0F, -1e-9F, 1.5F, -7.0F, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::denorm_min(), 1e30F};
    const std::vector<cv::Size> shapes{{1, 1}, {1, 130}, {3, 64}, {17, 65}, {131, 97}, {640, 257}};
    std::uint64_t seed = 7;
    for (const cv::Size& shape : shapes) {
        cv::Mat floats(shape, CV_32F);
        cv::RNG rng(seed++);
        for (int y = 0; y < shape.height; ++y) {
            for (int x = 0; x < shape.width; ++x) {
                const int kind = rng.uniform(0, 4);
                const float half = (static_cast<float>(rng.uniform(0, 65535)) + 0.5F) / 65535.0F;
                floats.at<float>(y, x) = kind == 0   ? specials[rng.uniform(0, 11)]
                                         : kind == 1 ? half
                                                     : rng.uniform(0.0F, 1.0F);
            }
        }
        cv::Mat whole;
        floats.convertTo(whole, CV_16U, 65535.0);
        EXPECT_EQ(differingPixels(FixedPointImage::of(Image(floats)).levels(), whole), 0)
            << shape.width << " x " << shape.height;
    }
}

// Chained filters keep the levels: the float value of every level converts back to the same
// level, and reading a level gives OpenCV's conversion of the whole image.
TEST(FixedPointImage, EveryLevelReadsAsOpenCvsFloatAndConvertsBackToItself)
{
    cv::Mat levels(256, 256, CV_16U);
    for (int i = 0; i < 65536; ++i) {
        levels.at<std::uint16_t>(i / 256, i % 256) = static_cast<std::uint16_t>(i);
    }
    cv::Mat floats;
    levels.convertTo(floats, CV_32F, 1.0 / 65535.0);
    cv::Mat back;
    floats.convertTo(back, CV_16U, 65535.0);
    EXPECT_EQ(differingPixels(back, levels), 0);

    const FixedPointImage image = FixedPointImage::of(Image(floats));
    EXPECT_EQ(differingPixels(image.levels(), levels), 0);
    EXPECT_EQ(cv::countNonZero(image.toImage().mat() != floats), 0);
    int differing = 0;
    for (int i = 0; i < 65536; ++i) {
        differing += image.at(i % 256, i / 256) != floats.at<float>(i / 256, i % 256) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}
