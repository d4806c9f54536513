#pragma once
// Step 2: cuts the channel images down to the located chamber plus a margin, finds the
// background level of the reference channel and smooths the working images.

#include "imageprocessing/Image.h"
#include "liborvid/analysis/ChamberLocatorResult.h"
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/steps/Step.h"
#include "libutils/Point.h"

#include <ostream>
#include <utility>

namespace Vostra::LibOrvid::Analysis::Steps {

// The size of every cropped image: the chamber plus the margin on every side.
LibUtils::SizePoint extendedChamberSize(const Config& config, const ChamberLocatorResult& located);

class ImagePreTreatment : public Step {
public:
    ImagePreTreatment(std::wostream& log, QualityCriteria& qualityCriteria, const Config& config);

    // Crops the working and raw image of every channel (and the located chamber mask),
    // smooths the working images and stores "qc_dynamic_range_ratio" per analysed
    // channel. Returns the background threshold of the reference channel and the origin
    // of the cropped rectangle in the full image. Throws RuntimeError "Unable to fit the
    // extended mask in the image, check your resolution", leaving the chip untouched, when
    // the extended chamber is larger than the image.
    std::pair<double, LibUtils::SizePoint> run(ChipAllChannels& chip, ChamberLocatorResult& located);

    // The analysed rectangle (origin, end) in the reference image: the chamber plus the
    // margin, clipped at the image edges and widened back to the extended chamber size.
    std::pair<LibUtils::SizePoint, LibUtils::SizePoint> cropRectangle(const ChamberLocatorResult& located,
                                                                      const LibImageProcessing::Image& reference) const;

    // The boundary between the two lowest of five k-means clusters of the pixel values.
    double kmeansBackgroundThreshold(const LibImageProcessing::Image& image) const;

private:
    // The reference blurred for the background threshold.
    LibImageProcessing::Image backgroundBlur(const LibImageProcessing::Image& reference) const;
    // The background threshold of the raw reference and its blur for the threshold.
    double backgroundThreshold(const LibImageProcessing::Image& reference,
                               const LibImageProcessing::Image& blurred) const;

    QualityCriteria& m_qualityCriteria;
    const Config& m_config;
};

} // namespace Vostra::LibOrvid::Analysis::Steps
