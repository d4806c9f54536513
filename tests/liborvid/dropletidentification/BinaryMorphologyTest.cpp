#include "liborvid/analysis/steps/dropletidentification/BinaryMorphology.h"

#include "imageprocessing/ImageOperations.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <tuple>

namespace {

using Vostra::LibImageProcessing::Image;
namespace Steps = Vostra::LibOrvid::Analysis::Steps;

// A binary map of blobs and holes: a fraction `ones` of the pixels set at random, then a
// few discs so that both long runs and isolated pixels occur.
Image binaryMap(int width, int height, double ones, unsigned seed)
{
    cv::RNG rng(seed);
    cv::Mat map(height, width, CV_32F);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            map.at<float>(y, x) = rng.uniform(0.0, 1.0) < ones ? 1.0F : 0.0F;
        }
    }
    for (int i = 0; i < 4; ++i) {
        const cv::Point centre(rng.uniform(0, width), rng.uniform(0, height));
        cv::circle(map, centre, rng.uniform(1, 1 + std::max(width, height) / 3), cv::Scalar(i % 2), -1);
    }
    return Image(map);
}

int differingPixels(const Image& a, const Image& b)
{
    EXPECT_EQ(a.size(), b.size());
    cv::Mat difference;
    cv::absdiff(a.mat(), b.mat(), difference);
    return cv::countNonZero(difference);
}

class BinaryMorphologyMatchesElliptic : public ::testing::TestWithParam<std::tuple<int, int, double, std::size_t>> {};

TEST_P(BinaryMorphologyMatchesElliptic, ErosionAndDilationGiveTheSamePixels)
{
    const auto [width, height, ones, radius] = GetParam();
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const Image map = binaryMap(width, height, ones, seed);
        EXPECT_EQ(differingPixels(Steps::erodeBinary(map, radius), Vostra::LibImageProcessing::erode(map, radius)), 0)
            << "erosion, seed " << seed;
        EXPECT_EQ(differingPixels(Steps::dilateBinary(map, radius), Vostra::LibImageProcessing::dilate(map, radius)), 0)
            << "dilation, seed " << seed;
        // Written over the map's own pixels: the same pixels as into new ones.
        Image own = map;
        const uchar* const pixels = own.mat().data;
        const Image over = Steps::erodeBinaryOver(std::move(own), radius);
        EXPECT_EQ(over.mat().data, pixels);
        EXPECT_EQ(differingPixels(over, Vostra::LibImageProcessing::erode(map, radius)), 0) << "over, seed " << seed;
    }
}

TEST(BinaryMorphology, ErosionOverAMapThatOthersHoldLeavesTheirPixels)
{
    const Image map = binaryMap(50, 40, 0.9, 5);
    const Image copy = map;
    const Image eroded = Steps::erodeBinaryOver(Image(map.mat()), 3);
    EXPECT_NE(eroded.mat().data, map.mat().data);
    EXPECT_EQ(differingPixels(map, copy), 0);
    EXPECT_EQ(differingPixels(eroded, Vostra::LibImageProcessing::erode(copy, 3)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    RadiiAndShapes, BinaryMorphologyMatchesElliptic,
    ::testing::Values(std::make_tuple(40, 30, 0.9, std::size_t{0}), std::make_tuple(40, 30, 0.9, std::size_t{1}),
                      std::make_tuple(60, 45, 0.97, std::size_t{3}), std::make_tuple(90, 70, 0.995, std::size_t{7}),
                      std::make_tuple(90, 70, 0.02, std::size_t{12}), std::make_tuple(120, 80, 0.999, std::size_t{26}),
                      std::make_tuple(33, 1, 0.8, std::size_t{2}), std::make_tuple(1, 33, 0.8, std::size_t{2}),
                      std::make_tuple(20, 15, 0.9, std::size_t{40})));

TEST(BinaryMorphology, UniformMapsStayUniform)
{
    for (const double value : {0.0, 1.0}) {
        const Image map = Image::filled({25, 17}, value);
        EXPECT_EQ(differingPixels(Steps::erodeBinary(map, 5), map), 0);
        EXPECT_EQ(differingPixels(Steps::dilateBinary(map, 5), map), 0);
    }
}

TEST(BinaryMorphology, SinglePixelDilatesToTheEllipticElement)
{
    Image map = Image::filled({31, 31}, 0.0);
    map.set({15, 15}, 1.0F);
    const Image disc = Steps::dilateBinary(map, 9);
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(19, 19));
    cv::Mat expected = cv::Mat::zeros(31, 31, CV_32F);
    element.convertTo(expected(cv::Rect(6, 6, 19, 19)), CV_32F);
    EXPECT_EQ(differingPixels(disc, Image(expected)), 0);
}

} // namespace
