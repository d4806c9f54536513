/*
 * Generates a synthetic chamber and takes it through locating, pre-treatment and maxima detection,
 * so that a test can start directly with droplet identification. The results of the three steps
 * are collected in one structure, whose members are the arguments the identification step needs.
 * The steps must run in this order, since they pass on the position, the threshold and the cropped
 * images.
 */
#pragma once
// A small generated chamber taken through steps 1 to 3, ready for droplet identification.

#include "chambergen/ChamberGenerator.h"
#include "liborvid/analysis/ChamberLocatorResult.h"
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/chipmasks/MaskGenerator.h"
#include "liborvid/analysis/steps/FindChamberPosition.h"
#include "liborvid/analysis/steps/ImagePreTreatment.h"
#include "liborvid/analysis/steps/MaximaDetection.h"

#include <sstream>
#include <vector>

struct PreparedChamber {
    Vostra::LibOrvid::Analysis::Config config;
    Vostra::LibOrvid::Analysis::ChipAllChannels chip;
    Vostra::LibOrvid::Analysis::ChamberLocatorResult position;
    Vostra::LibUtils::SizePoint cropOrigin;
    // A test may move these into the step it builds; the structure then has to be prepared again
    // before it can serve another one.
    std::vector<Vostra::LibImageProcessing::Feature> features;
    Vostra::LibOrvid::Analysis::QualityCriteria quality;
    // A stream cannot be copied, so a step refers to this one and must not write to it after the
    // structure is gone.
    std::wostringstream log;
};

// The chamber of `channels` channels after steps 1 to 3, with `reference` as the
// reference channel.
inline void prepareChamber(PreparedChamber& prepared, std::size_t channels, std::size_t reference = 0)
{
    using namespace Vostra;
    namespace Steps = LibOrvid::Analysis::Steps;
    const ChamberGen::ChamberSpec spec = ChamberGen::smallChamber(channels);
    const ChamberGen::GeneratedChamber chamber = ChamberGen::generateChamber(spec);
    prepared.config = ChamberGen::configFor(spec);
    // Set after the line above, which replaces the whole configuration.
    prepared.config.m_reference_channel = reference;
    const auto images = ChamberGen::analysisImages(chamber);
    for (std::size_t channel = 0; channel < images.size(); ++channel) {
        // Added in ascending order, so that the index in the chip matches the channel number.
        prepared.chip.addChannelImage(ChamberGen::imagePath(spec, "/generated", channel), images[channel]);
    }
    const auto masks = LibOrvid::Analysis::Masks::makeMaskGeneratorRegistry();
    Steps::FindChamberPosition step1(prepared.log, masks, prepared.quality);
    // The chamber is located in the uncropped image, so this has to come before the pre-treatment.
    prepared.position = step1.run(prepared.chip.image(reference), prepared.config, prepared.chip.chamberName());
    Steps::ImagePreTreatment step2(prepared.log, prepared.quality, prepared.config);
    // Crops the chip's images in place. From here on pixel positions count from the crop origin,
    // while the corners in the position still refer to the full image.
    const auto [threshold, origin] = step2.run(prepared.chip, prepared.position);
    prepared.cropOrigin = origin;
    Steps::MaximaDetection step3(prepared.log);
    prepared.features = step3.run(prepared.chip, threshold, prepared.config);
}
