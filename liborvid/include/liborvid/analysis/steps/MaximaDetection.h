#pragma once
// Step 3: splits the cropped reference image into zones around the brightness maxima.

#include "imageprocessing/Feature.h"
#include "imageprocessing/Image.h"
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/steps/Step.h"

#include <ostream>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

class MaximaDetection : public Step {
public:
    explicit MaximaDetection(std::wostream& log);

    // One Feature per zone of the raw reference image (the background zone included),
    // in ascending label order. Writes "otsu = " and the threshold used (m_background
    // when set), then the number of zones followed by " zones found".
    std::vector<LibImageProcessing::Feature> run(ChipAllChannels& chip, double threshold, const Config& config);

    // The high-passed, smoothed image with the dim pixels (8-bit value from 1 up to the
    // threshold) cleared.
    static LibImageProcessing::Image preprocess(const LibImageProcessing::Image& raw, double threshold,
                                                const Config& config);
};

} // namespace Vostra::LibOrvid::Analysis::Steps
