#include "liborvid/analysis/steps/MaximaDetection.h"

#include "analysis/steps/GaussianKernel.h"
#include "imageprocessing/ImageOperations.h"
#include "liborvid/analysis/maxima/ZoneSegmentation.h"
#include "libutils/FreeMemory.h"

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
                                                                : LibImageProcessing::zeroBelow(source, threshold);
    }
    constexpr bool fullyConnected = true;
    std::vector<Feature> features = Maxima::segmentZones(std::move(segmented), config.m_segmentation_radius,
                                                         config.m_segmentation_sigma, fullyConnected);

    // The segmentation's working memory (labels, queues, pixel lists) is freed by now; most of
    // it would stay in the heap through step 4, the analysis' peak.
    LibUtils::returnFreeHeapToTheSystem();
    log << features.size() << L" zones found" << std::endl;
    logEnd();
    return features;
}

} // namespace Vostra::LibOrvid::Analysis::Steps
