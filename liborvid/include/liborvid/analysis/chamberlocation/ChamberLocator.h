#pragma once
// Finds the configured chamber shape in a channel image by phase correlation.

#include "imageprocessing/Image.h"
#include "liborvid/analysis/ChamberLocatorResult.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/chipmasks/MaskGenerator.h"

#include <string>

namespace Vostra::LibOrvid::Analysis {

// Whether the chamber's mask is mirrored left-right: on Ilvo and Tesk chips for the
// chambers whose number (the name after its first character) is odd. Morvanth chambers
// and unnamed chambers never are. A name without a number throws std::invalid_argument.
bool isMirroredChamber(const Config& config, const std::wstring& chamberName);

class ChamberLocator {
public:
    // Keeps references to all three; they must outlive the locator.
    ChamberLocator(const LibImageProcessing::Image& image, const Config& config,
                   const Masks::MaskGeneratorRegistry& registry);

    // isMirroredChamber with the locator's configuration.
    bool isMirrored(const std::wstring& chamberName) const;

    // Throws RuntimeError "Unable to fit mask in the image, check your resolution" when
    // the mask is larger than the image or cannot be placed in it.
    ChamberLocatorResult locate(const std::wstring& chamberName) const;

private:
    const LibImageProcessing::Image& m_image;
    const Config& m_config;
    const Masks::MaskGeneratorRegistry& m_registry;
};

} // namespace Vostra::LibOrvid::Analysis
