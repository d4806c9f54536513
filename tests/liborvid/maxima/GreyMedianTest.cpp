#include "liborvid/analysis/maxima/GreyMedian.h"

#include "itksupport/ItkImages.h"

#include <itkMedianImageFilter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace Vostra::LibOrvid::Analysis::Maxima;
using Vostra::TestSupport::itkImageOf;
using Vostra::TestSupport::pixelsOf;

namespace {

using GreyImage = itk::Image<std::uint8_t, 2>;

std::vector<std::uint8_t> itkMedian(const std::vector<std::uint8_t>& grey, std::size_t width, std::size_t height,
                                    std::size_t radius)
{
    auto filter = itk::MedianImageFilter<GreyImage, GreyImage>::New();
    filter->SetInput(itkImageOf(grey, width, height));
    GreyImage::SizeType r;
    r.Fill(radius);
    filter->SetRadius(r);
    filter->Update();
    return pixelsOf(filter->GetOutput());
}

using Vostra::TestSupport::ImageShape;

} // namespace

// Random images with few or many grey levels (plateaus and extremes included), of shapes
// smaller than the window up to a few hundred pixels, for every radius the segmentation may
// be configured with in practice.
TEST(GreyMedian, GivesItkMedianPixelForPixel)
{
    const ImageShape shapes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 5}, {16, 9}, {64, 48}, {97, 61}, {301, 203}};
    const int levelCounts[] = {2, 3, 17, 256};
    std::mt19937 random(7);
    for (const ImageShape& shape : shapes) {
        for (const int levels : levelCounts) {
            std::uniform_int_distribution<int> level(0, levels - 1);
            std::vector<std::uint8_t> grey(shape.width * shape.height);
            for (auto& pixel : grey) {
                pixel = static_cast<std::uint8_t>(level(random) * 255 / (levels - 1));
            }
            for (const std::size_t radius : {0u, 1u, 2u, 3u, 4u, 7u}) {
                std::vector<std::uint8_t> actual(grey.size(), 77);
                greyMedian(grey.data(), actual.data(), shape.width, shape.height, radius);
                EXPECT_TRUE(actual == itkMedian(grey, shape.width, shape.height, radius))
                    << shape.width << " x " << shape.height << ", " << levels << " levels, radius " << radius;
            }
        }
    }
}
