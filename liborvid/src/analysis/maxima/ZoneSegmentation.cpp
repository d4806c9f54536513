#include "liborvid/analysis/maxima/ZoneSegmentation.h"

#include "imageprocessing/ImageOperations.h"
#include "liborvid/analysis/maxima/GradientMagnitude.h"
#include "liborvid/analysis/maxima/GreyMedian.h"
#include "liborvid/analysis/maxima/MarkerFlooding.h"
#include "liborvid/analysis/maxima/RegionalMinima.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

#include <itkAddImageFilter.h>
#include <itkBinaryThresholdImageFilter.h>
#include <itkChangeLabelImageFilter.h>
#include <itkImage.h>
#include <itkImageRegionConstIterator.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <string>
#include <utility>

namespace Vostra::LibOrvid::Analysis::Maxima {

using LibImageProcessing::Feature;
using LibImageProcessing::Image;
using LibUtils::narrow;

namespace {

using GreyImage = itk::Image<unsigned char, 2>;
// 32 bits hold every label of an image of fewer than 2^32 - 1 pixels and halve the
// memory the watershed passes walk through; the labels are widened on the way out.
using ItkLabel = std::uint32_t;
using LabelItkImage = itk::Image<ItkLabel, 2>;

// The inverted image in 8 bits (rounded, saturated): bright droplets become dark basins.
GreyImage::Pointer invertedGreyImage(const Image& image)
{
    cv::Mat grey;
    invert(image).mat().convertTo(grey, CV_8U, 255.0);
    auto result = GreyImage::New();
    GreyImage::SizeType size;
    size[0] = image.width();
    size[1] = image.height();
    result->SetRegions(GreyImage::RegionType(size));
    result->Allocate();
    unsigned char* buffer = result->GetBufferPointer();
    for (int row = 0; row < grey.rows; ++row) {
        std::memcpy(buffer + static_cast<std::size_t>(row) * image.width(), grey.ptr<unsigned char>(row),
                    image.width());
    }
    return result;
}

// The magnitude of the gradient of the image smoothed by a recursive Gaussian of that
// sigma, saturated to 8 bits.
GreyImage::Pointer gradientMagnitude(const GreyImage* image, double sigma)
{
    auto result = GreyImage::New();
    result->SetRegions(image->GetLargestPossibleRegion());
    result->Allocate();
    const auto size = image->GetLargestPossibleRegion().GetSize();
    Maxima::gradientMagnitude(image->GetBufferPointer(), result->GetBufferPointer(), size[0], size[1], sigma);
    return result;
}

// ITK's median of that radius, computed by OpenCV's median blur.
GreyImage::Pointer median(const GreyImage* image, std::size_t radius)
{
    auto result = GreyImage::New();
    result->SetRegions(image->GetLargestPossibleRegion());
    result->Allocate();
    const auto size = image->GetLargestPossibleRegion().GetSize();
    greyMedian(image->GetBufferPointer(), result->GetBufferPointer(), size[0], size[1], radius);
    return result;
}

// The watershed from markers of ITK's morphological filter, computed by the project's own
// flooding on the images' buffers.
LabelItkImage::Pointer watershed(MarkerFlooding& flooding, const GreyImage* image, const LabelItkImage* markers,
                                 bool fullyConnected, bool markLines)
{
    auto result = LabelItkImage::New();
    result->SetRegions(markers->GetLargestPossibleRegion());
    result->Allocate();
    const auto size = markers->GetLargestPossibleRegion().GetSize();
    flooding.flood({image->GetBufferPointer(), markers->GetBufferPointer(), size[0], size[1]},
                   {fullyConnected, markLines}, result->GetBufferPointer());
    return result;
}

// a + b, written over a.
LabelItkImage::Pointer addInto(LabelItkImage::Pointer a, const LabelItkImage* b)
{
    auto filter = itk::AddImageFilter<LabelItkImage, LabelItkImage, LabelItkImage>::New();
    filter->SetInput1(a);
    filter->SetInput2(b);
    filter->InPlaceOn();
    a = nullptr;
    filter->Update();
    LabelItkImage::Pointer result = filter->GetOutput();
    result->DisconnectPipeline();
    return result;
}

} // namespace

LabelImage segmentZoneLabels(const Image& image, std::size_t medianRadius, double sigma, bool fullyConnected)
{
    if (!(sigma > 0.0) || !std::isfinite(sigma)) {
        throw LibUtils::RuntimeError(L"Invalid m_segmentation_sigma: " + std::to_wstring(sigma));
    }
    // Labels and the flooding's pixel indices (with a border of one pixel) are 32 bits.
    if ((image.width() + 2) * (image.height() + 2) >= std::numeric_limits<ItkLabel>::max()) {
        throw LibUtils::RuntimeError(L"Image too large for zone segmentation");
    }
    const GreyImage::Pointer inverted = invertedGreyImage(image);

    // The two gradient images depend on the inverted image only: they are computed while
    // the markers and the first watershed are.
    std::future<std::pair<GreyImage::Pointer, GreyImage::Pointer>> gradients =
        std::async(std::launch::async, [inverted, sigma] {
            GreyImage::Pointer first = gradientMagnitude(inverted, sigma);
            GreyImage::Pointer second = gradientMagnitude(first, sigma);
            return std::make_pair(first, second);
        });

    // Markers: the regional minima of the median-filtered image, one label per minimum.
    LabelItkImage::Pointer markers = LabelItkImage::New();
    markers->SetRegions(inverted->GetLargestPossibleRegion());
    markers->Allocate();
    const ItkLabel n = labelRegionalMinima(median(inverted, medianRadius)->GetBufferPointer(), image.width(),
                                           image.height(), fullyConnected, markers->GetBufferPointer());
    const ItkLabel background = n + 1;

    // The three floods share their working memory; the label filters write over their inputs.
    MarkerFlooding flooding;

    // The watershed lines between the basins of the inverted image form one background marker.
    LabelItkImage::Pointer lines;
    {
        auto threshold = itk::BinaryThresholdImageFilter<LabelItkImage, LabelItkImage>::New();
        threshold->SetInput(watershed(flooding, inverted, markers, fullyConnected, true));
        threshold->SetUpperThreshold(0);
        threshold->SetInsideValue(background);
        threshold->SetOutsideValue(0);
        threshold->InPlaceOn();
        threshold->Update();
        lines = threshold->GetOutput();
        lines->DisconnectPipeline();
    }

    const auto [gradient1, gradient2] = gradients.get();
    LabelItkImage::Pointer zones;
    {
        auto clear = itk::ChangeLabelImageFilter<LabelItkImage, LabelItkImage>::New();
        clear->SetInput(watershed(flooding, gradient1, addInto(std::move(markers), lines), fullyConnected, false));
        clear->SetChange(background, 0);
        clear->InPlaceOn();
        clear->Update();
        LabelItkImage::Pointer cleared = clear->GetOutput();
        cleared->DisconnectPipeline();
        zones = addInto(std::move(cleared), lines);
    }
    const LabelItkImage::Pointer last = watershed(flooding, gradient2, zones, fullyConnected, false);

    LabelImage result;
    result.width = image.width();
    result.height = image.height();
    const ItkLabel* buffer = last->GetBufferPointer();
    result.labels.assign(buffer, buffer + result.width * result.height);
    return result;
}

std::vector<Feature> segmentZones(const Image& image, std::size_t medianRadius, double sigma, bool fullyConnected)
{
    return featuresFromLabels(segmentZoneLabels(image, medianRadius, sigma, fullyConnected));
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
