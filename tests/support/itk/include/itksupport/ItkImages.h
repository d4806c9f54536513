#pragma once
// Row-major pixel buffers as ITK images and back, for comparing our filters with ITK's.

#include <itkImage.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Vostra::TestSupport {

// The size of a test image, for tables of the shapes a test runs through.
struct ImageShape {
    std::size_t width;
    std::size_t height;
};

// A width x height ITK image holding `pixels` (width * height of them, row-major).
template <class Pixel>
typename itk::Image<Pixel, 2>::Pointer itkImageOf(const std::vector<Pixel>& pixels, std::size_t width,
                                                  std::size_t height)
{
    auto image = itk::Image<Pixel, 2>::New();
    typename itk::Image<Pixel, 2>::SizeType size;
    size[0] = width;
    size[1] = height;
    image->SetRegions(size);
    image->Allocate();
    std::copy(pixels.begin(), pixels.end(), image->GetBufferPointer());
    return image;
}

// The pixels of an ITK image, row-major.
template <class Pixel> std::vector<Pixel> pixelsOf(const itk::Image<Pixel, 2>* image)
{
    const auto size = image->GetLargestPossibleRegion().GetSize();
    const Pixel* pixels = image->GetBufferPointer();
    return {pixels, pixels + size[0] * size[1]};
}

} // namespace Vostra::TestSupport
