#pragma once
// One walk over a chamber's processed droplets that counts and measures every population.

#include "liborvidqt/dataset/Separability.h"
#include "liborvidqt/population/Population.h"

#include "liborvid/analysis/DataModelDroplet.h"

#include <cstdint>
#include <vector>

namespace Vostra::LibOrvidQt::Data::Detail {

struct PopulationWalkInput {
    const Population::Population* population = nullptr;
    ChannelSet channels;
};

struct PopulationWalkResult {
    // A droplet counts once per population, in whichever of its zones it lies.
    std::uint64_t positives = 0;
    std::uint64_t negatives = 0;
    SeparabilityResult separability;
};

// Positive: in any of the population's zones. Negative: otherwise, when the population has
// no specific negative zones or the droplet lies in one of them.
std::vector<PopulationWalkResult> walkChamber(const std::vector<LibOrvid::DropletWithZones>& droplets,
                                              const std::vector<PopulationWalkInput>& populations);

} // namespace Vostra::LibOrvidQt::Data::Detail
