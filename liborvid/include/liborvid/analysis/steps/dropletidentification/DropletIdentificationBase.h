#pragma once
// Step 4, the part shared by its classic and network variants: turns the features of
// maxima detection into droplets, removes those too close to the image edge, tests shape
// and size, measures the fluorescence in every analysed channel, builds the chamber maps,
// runs the shared checks that give a rejected droplet its status, re-checks the density of
// the survivors and stores the chamber's quality values.

#include "imageprocessing/Feature.h"
#include "imageprocessing/Image.h"
#include "liborvid/analysis/ChamberLocatorResult.h"
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/Droplet.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/steps/Step.h"
#include "liborvid/analysis/steps/dropletidentification/DropletMaps.h"
#include "libutils/Point.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

class DropletIdentificationBase : public Step {
public:
    // Every feature becomes a droplet with status 1 and no fluorescence or class, in order;
    // the feature list is left empty.
    DropletIdentificationBase(std::size_t number, std::wstring name, std::wostream& log, const Config& config,
                              QualityCriteria& qualityCriteria, std::vector<LibImageProcessing::Feature>&& features);
    virtual ~DropletIdentificationBase();

    // Removes the droplets whose centre lies within one droplet diameter of the image edge,
    // then gives status 2 (0 above 50000 pixels) to those that fail the shape and size test.
    void checkShapes(const LibUtils::SizePoint& imageSize);
    // The fluorescence of every droplet in every analysed channel, on the working images.
    void measureFluorescence(const ChipAllChannels& chip);
    // The shared maps. Pillar centres are in full-image pixels; `cropOrigin` (where the
    // chamber crop of step 2 starts in the full image) brings them into the cropped maps.
    void prepareMaps(const ChamberLocatorResult& chamberPosition, const LibUtils::SizePoint& cropOrigin,
                     const ChipAllChannels& chip);

    // 1 where droplets are present: the map of the candidates' centres blurred to a droplet's
    // scale and brought to full size (prepareMaps has made that map), written into the pixels
    // of `spare` where they fit.
    LibImageProcessing::Image presenceMap(LibImageProcessing::Image spare) const;

    // The checks of the droplet with this index in `droplets`.
    // True when the droplet's centre lies outside the chamber mask (it then gets status 2).
    bool checkMask(std::size_t droplet);
    void checkFluorescenceRange(std::size_t droplet);
    // True for a saturated droplet, which is rejected only when saturated droplets are removed.
    bool checkSaturation(std::size_t droplet);
    void checkMinDensity(std::size_t droplet);
    void checkMaxDensity(std::size_t droplet);
    void checkBoundary(std::size_t droplet);
    void checkArtefacts(std::size_t droplet);
    // Status 17 for every droplet below 50000 pixels where too few valid droplets remain.
    void checkPostAnalysisDensity(const LibUtils::SizePoint& imageSize);
    // The focus measure of the raw reference image within the density map's region (the
    // post-analysis one when configured) where the droplets are dense enough.
    double normalisedFocus(const ChipAllChannels& chip) const;
    // "qc_total_drop_number", "qc_saturated_drop_number" and "qc_focus" under the reference channel.
    void storeQualityValues(double focus);

    const Config& config;
    QualityCriteria& qualityCriteria;
    std::unique_ptr<DropletMaps> maps;
    DropletContainer_t droplets;
    // The saturated droplets among those checked.
    std::size_t saturatedCount = 0;

protected:
    // The run common to both variants: `prepare` computes the maps (prepareMaps included),
    // `ownChecks` runs the variant's checks on each droplet that passed the mask check (given
    // by its index in `droplets`). The droplets are handed over to the caller, leaving
    // `droplets` empty. Maps that no check of the configuration reads are left empty.
    // `afterChecks`, when given, runs once after the last droplet's checks, before the
    // post-analysis density check.
    DropletContainer_t identify(const ChipAllChannels& chip, const std::function<void()>& prepare,
                                const std::function<void(std::size_t)>& ownChecks,
                                const std::function<void()>& afterChecks = {});

    // The nominal droplet diameter in pixels.
    double dropletDiameter() const;

private:
    // The shared checks of every candidate, from the mask check on; marks in `passedMask` the
    // droplets that passed it and counts the saturated ones.
    void runSharedChecks();
    // Logs at severity 3 which key rejected the most droplets when none of them is valid.
    void warnWhenNoDropletIsValid(const LibUtils::SizePoint& imageSize) const;
    // The map of the candidates' centres, the density maps and the boundary map.
    void computeDensityMaps(const ChipAllChannels& chip, const LibUtils::SizePoint& reducedTimesFive);
    // The presence map is written into the pixels of `spare` where they fit.
    void computeBoundaryMap(LibImageProcessing::Image spare);
    // The sigma of the blur that spreads the centres into the presence map.
    double presenceBlurSigma() const;

    // Per droplet, 1 when it took part in the checks and passed the mask check.
    std::vector<char> passedMask;
};

// The working and the raw image of a channel of the chip; the channel must be present.
const LibImageProcessing::Image& workingImage(const ChipAllChannels& chip, std::size_t channel);
const LibImageProcessing::Image& rawImage(const ChipAllChannels& chip, std::size_t channel);

// Whether a droplet takes part in the maps and checks: neither undetermined (0) nor
// excluded (2) by the shape test.
bool isCandidate(const Droplet& droplet);

} // namespace Vostra::LibOrvid::Analysis::Steps
