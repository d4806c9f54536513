#pragma once
// Threshold zonings with one value in every channel, the usual start of a plot, panel or
// benchmark fixture.

#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/zoning/PosNegThreshold.h"

#include <cstddef>
#include <vector>

namespace Vostra::TestSupport {

// A threshold zoning of `chambers` chambers over `channels`, every channel at `value`.
inline LibOrvidQt::Zoning::PosNegThreshold uniformThresholdZoning(const std::vector<std::size_t>& channels,
                                                                  std::size_t chambers, bool common,
                                                                  std::size_t value)
{
    LibOrvidQt::Zoning::PosNegThreshold zoning(channels, chambers, common);
    for (const auto channel : channels) {
        zoning.setChannelThreshold(channel, value);
    }
    return zoning;
}

// Makes a common zoning at `value` in every channel the experiment's current and temporary one.
inline void applyUniformThresholds(LibOrvidQt::Data::Experiment& experiment, std::size_t value)
{
    const auto zoning = uniformThresholdZoning(experiment.channelIds(), experiment.chamberCount(), true, value);
    experiment.resetZoning(zoning);
    experiment.setThresholds(zoning);
}

} // namespace Vostra::TestSupport
