#pragma once
// Step 1: finds the chamber in the working image of the reference channel.

#include "imageprocessing/Image.h"
#include "liborvid/analysis/ChamberLocatorResult.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/chipmasks/MaskGenerator.h"
#include "liborvid/analysis/steps/Step.h"

#include <ostream>
#include <string>

namespace Vostra::LibOrvid::Analysis::Steps {

class FindChamberPosition : public Step {
public:
    FindChamberPosition(std::wostream& log, const Masks::MaskGeneratorRegistry& registry,
                        QualityCriteria& qualityCriteria);

    // Locates the chamber and stores "qc_chamber_area_ratio" and "qc_mask_trans_err" for
    // the reference channel. A mask that does not fit the image throws RuntimeError and
    // stores nothing.
    ChamberLocatorResult run(const LibImageProcessing::Image& image, const Config& config,
                             const std::wstring& chamberName);

private:
    const Masks::MaskGeneratorRegistry& m_registry;
    QualityCriteria& m_qualityCriteria;
};

} // namespace Vostra::LibOrvid::Analysis::Steps
