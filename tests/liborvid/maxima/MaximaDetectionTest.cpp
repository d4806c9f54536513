#include "liborvid/analysis/steps/MaximaDetection.h"
#include "chambergen/ChamberGenerator.h"
#include "imageprocessing/ImageOperations.h"
#include "liborvid/analysis/maxima/FeatureConstruction.h"
#include "liborvid/analysis/maxima/ZoneSegmentation.h"
#include "liborvid/analysis/steps/FindChamberPosition.h"
#include "liborvid/analysis/steps/ImagePreTreatment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using namespace Vostra;
using namespace Vostra::LibOrvid::Analysis;
using LibImageProcessing::Feature;
using LibImageProcessing::Image;
using LibUtils::SizePoint;

namespace {

struct Detected {
    std::vector<Feature> features;
    std::wstring log;
    SizePoint origin;
};

Detected detect(const ChamberGen::GeneratedChamber& chamber, Config config)
{
    ChipAllChannels chip = ChamberGen::chipOf(chamber);
    const auto registry = Masks::makeMaskGeneratorRegistry();
    QualityCriteria quality;
    std::wostringstream log1, log2, log3;
    Steps::FindChamberPosition step1(log1, registry, quality);
    ChamberLocatorResult located = step1.run(chip.image(config.m_reference_channel), config, chip.chamberName());
    Steps::ImagePreTreatment step2(log2, quality, config);
    const auto [threshold, origin] = step2.run(chip, located);
    Steps::MaximaDetection step3(log3);
    Detected detected;
    detected.features = step3.run(chip, threshold, config);
    detected.log = log3.str();
    detected.origin = origin;
    return detected;
}

} // namespace

TEST(MaximaDetection, FindsOneZonePerDropletPlusTheBackground)
{
    const auto chamber = ChamberGen::generateChamber(ChamberGen::smallChamber(1));
    const Detected detected = detect(chamber, ChamberGen::configFor(chamber.spec));
    std::cerr << detected.features.size() << " vs " << chamber.truth.droplets.size() << "\n";
    EXPECT_EQ(detected.features.size(), chamber.truth.droplets.size() + 1);
}
