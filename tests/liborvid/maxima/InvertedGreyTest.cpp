#include "liborvid/analysis/maxima/InvertedGrey.h"

#include "imageprocessing/ImageOperations.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Vostra::LibOrvid::Analysis::Maxima;
using Vostra::LibImageProcessing::Image;

namespace {

// The whole image inverted, then converted by OpenCV.
std::vector<std::uint8_t> convertedWhole(const Image& image)
{
    cv::Mat grey;
    Vostra::LibImageProcessing::invert(image).mat().convertTo(grey, CV_8U, 255.0);
    return {grey.datastart, grey.dataend};
}

std::vector<std::uint8_t> byBands(const Image& image)
{
    std::vector<std::uint8_t> out(image.width() * image.height(), 77);
    invertedGreyLevels(image, out.data());
    return out;
}

} // namespace

TEST(InvertedGrey, GivesOpenCvsConversionOfTheWholeInvertedImagePixelForPixel)
{
    // Values beyond both ends, and the halves between grey levels where rounding turns.
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{1, 1}, {5, 3}, {64, 64}, {65, 64}, {301, 203}, {1000, 37}, {3, 2000}};
    cv::RNG random(5);
    for (const Shape& shape : shapes) {
        cv::Mat values(shape.height, shape.width, CV_32F);
        random.fill(values, cv::RNG::UNIFORM, -0.2, 1.2);
        for (int i = 0; i < static_cast<int>(values.total()); i += 3) {
            values.at<float>(i) = (static_cast<float>(i % 256) + 0.5f) / 255.0f;
        }
        values.at<float>(0) = 1.0f;
        const Image image(values);
        EXPECT_EQ(byBands(image), convertedWhole(image)) << shape.width << " x " << shape.height;
        if (shape.width > 2 && shape.height > 2) {
            const Image inner(values(cv::Rect(1, 1, shape.width - 2, shape.height - 2)));
            EXPECT_EQ(byBands(inner), convertedWhole(inner)) << "inside " << shape.width << " x " << shape.height;
        }
    }
}
