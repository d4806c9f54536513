#include "liborvid/analysis/steps/MaximaDetection.h"

#include "analysis/steps/GaussianKernel.h"
#include "imageprocessing/ImageOperations.h"
#include "imageprocessing/Parallel.h"
#include "liborvid/analysis/maxima/ZoneSegmentation.h"
#include "libutils/Contract.h"

#include <opencv2/imgproc.hpp>

#include <utility>

namespace Vostra::LibOrvid::Analysis::Steps {

using LibImageProcessing::Feature;
using LibImageProcessing::Image;

namespace {

// The raw image eroded three times by a 2 x 2 square.
Image erodeForSegmentation(const Image& image)
{
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, {2, 2}, {-1, -1});
    cv::Mat eroded;
    cv::erode(image.mat(), eroded, kernel, {-1, -1}, 3, cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    return Image(eroded);
}

// The image with every pixel below the threshold set to 0, as zeroBelow gives it, written by
// bands of rows side by side.
Image zeroedBelow(const Image& image, double threshold)
{
    VEXOR_EXPECTS(image.type() == CV_32F);
    const auto limit = static_cast<float>(threshold);
    const cv::Mat& source = image.mat();
    cv::Mat result(source.size(), CV_32F);
    constexpr std::size_t rowsPerBand = 64;
    LibImageProcessing::parallelForEach(static_cast<std::size_t>(source.rows), rowsPerBand, [&](std::size_t y) {
        const auto* in = source.ptr<float>(static_cast<int>(y));
        auto* out = result.ptr<float>(static_cast<int>(y));
        for (int x = 0; x < source.cols; ++x) {
            out[x] = in[x] < limit ? 0.0f : in[x];
        }
    });
    return Image(result);
}

} // namespace

MaximaDetection::MaximaDetection(std::wostream& log) : Step(3, L"Maxima detection", log) {}

Image MaximaDetection::preprocess(const Image& raw, double threshold, const Config& config)
{
    cv::Mat dim;
    raw.mat().convertTo(dim, CV_8U, 255.0);
    cv::threshold(dim, dim, threshold * 255.0, 255.0, cv::THRESH_TOZERO_INV);

    // highPass sizes its kernel from this sigma; refuse one it cannot use.
    gaussianKernelSize(config.m_segmentation_preprocessing_sigma, L"m_segmentation_preprocessing_sigma");
    Image filtered = LibImageProcessing::highPass(raw, config.m_segmentation_preprocessing_sigma,
                                                  config.m_segmentation_preprocessing_amount);
    if (config.m_segmentation_preprocessing_smoothing_enabled) {
        const double s1 = config.m_segmentation_preprocessing_smoothing_sigma;
        filtered = LibImageProcessing::gaussianBlur(
            filtered, gaussianKernelSize(s1, L"m_segmentation_preprocessing_smoothing_sigma"), s1);
    }
    const double s2 = config.m_pretreatment_gaussian_sigma;
    filtered = LibImageProcessing::gaussianBlur(filtered, gaussianKernelSize(s2, L"m_pretreatment_gaussian_sigma"), s2);
    filtered.mat().setTo(0.0, dim != 0);
    return filtered;
}

std::vector<Feature> MaximaDetection::run(ChipAllChannels& chip, double threshold, const Config& config)
{
    logBegin();
    if (config.m_background) {
        threshold = *config.m_background;
    }
    log << L"otsu = " << threshold << std::endl;

    // The raw image is only read: no copy of it, beside the chamber-sized buffers of this step.
    const Image& raw = chip.rawImage(config.m_reference_channel);
    Image segmented;
    {
        const Image eroded = config.m_erode_before_segmentation ? erodeForSegmentation(raw) : Image();
        const Image& source = config.m_erode_before_segmentation ? eroded : raw;
        segmented = config.m_segmentation_preprocessing_enabled ? preprocess(source, threshold, config)
                                                                : zeroedBelow(source, threshold);
    }
    constexpr bool fullyConnected = true;
    std::vector<Feature> features = Maxima::segmentZones(std::move(segmented), config.m_segmentation_radius,
                                                         config.m_segmentation_sigma, fullyConnected);

    // The segmentation's working memory (labels, queues, pixel lists) is freed by now and stays
    // in the heap for step 4's droplets, instead of being faulted in afresh: the runner returns
    // the free heap once the run is done.
    log << features.size() << L" zones found" << std::endl;
    logEnd();
    return features;
}

} // namespace Vostra::LibOrvid::Analysis::Steps
