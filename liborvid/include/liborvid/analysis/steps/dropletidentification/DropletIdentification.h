#pragma once
// Step 4, classic variant: on top of the shared checks, eight image measures per droplet
// reject atypical or asymmetric profiles, profiles unlike a dome, regions of such profiles,
// coalesced droplets, irregular insides or surroundings, and oil inclusions.

#include "liborvid/analysis/steps/dropletidentification/DropletIdentificationBase.h"

#include "imageprocessing/FixedPoint.h"

#include <functional>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

class DropletIdentification : public DropletIdentificationBase {
public:
    DropletIdentification(std::wostream& log, const Config& config, QualityCriteria& qualityCriteria,
                          std::vector<LibImageProcessing::Feature>&& features);
    ~DropletIdentification() override;

    // The droplets with their fluorescence and status, handed over (`droplets` is left
    // empty). `cropOrigin` is where the chamber crop of step 2 starts in the full image (the
    // second member of its result).
    DropletContainer_t run(const ChamberLocatorResult& chamberPosition, const ChipAllChannels& chip,
                           const LibUtils::SizePoint& cropOrigin);

    // The filter responses the regularity measures read: the internal regularity filter and
    // the Laplacian of Gaussian after the Laplacian, on the raw reference image only.
    struct RegularityResponses {
        LibImageProcessing::FixedPointImage internal;
        LibImageProcessing::FixedPointImage external;
    };
    RegularityResponses regularityResponses(const ChipAllChannels& chip) const;

    // The signal image, the shared maps and the maps of the classic measures. The regularity
    // maps are painted last, from the responses `responses` gives (they may be computed
    // meanwhile).
    void computeClassicMaps(const ChamberLocatorResult& chamberPosition, const LibUtils::SizePoint& cropOrigin,
                            const ChipAllChannels& chip, const std::function<RegularityResponses()>& responses);
    void measureProfiles(const ChipAllChannels& chip);
    void computeCoalescence(const ChipAllChannels& chip);
    // Before painting, the regularity measures of every droplet in the list's order: the sum
    // of the internal response over a disc, the mean of the external one over a wider disc.
    struct RegularityValues {
        std::vector<double> internal;
        std::vector<double> external;
    };
    RegularityValues measureRegularity(const RegularityResponses& responses) const;
    void paintRegularity(const RegularityValues& values);
    void computeOil(const ChipAllChannels& chip);

    // The classic checks of a droplet that passed the mask check, in their fixed order;
    // each failing check overwrites the status.
    void checkClassicMeasures(std::size_t droplet);
};

// The image the profile measures read: the working image of the reference channel, or with
// signal-channel inclusion the mean of the working images of the analysed channels, sized
// from the reference channel. The chip must hold an image.
LibImageProcessing::Image signalImage(const ChipAllChannels& chip, const Config& config);

} // namespace Vostra::LibOrvid::Analysis::Steps
