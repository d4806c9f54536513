#pragma once
// Per-channel result of a chamber's analysis: droplet counts and Poisson concentrations.

#include "liborvid/analysis/Droplet.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Vostra::LibOrvid::Analysis {

// The Poisson estimate for one droplet diameter.
struct ConcentrationEstimate {
    double diameter = 0.0;            // micrometres
    double volume = 0.0;              // picolitres
    double concentration = 0.0;       // copies per microlitre
    double lowerBound = 0.0;          // copies per microlitre
    double upperBound = 0.0;          // copies per microlitre, may be +infinity
    double relativeUncertainty = 0.0; // percent, may be +infinity

    ConcentrationEstimate() = default;
    ConcentrationEstimate(double diameter, double positives, double total);
};

struct StatisticsResult {
    std::string label; // UTF-8 name of the channel
    std::uint64_t dropletCount = 0;
    std::uint64_t positiveCount = 0;
    double positivePercentage = 0.0;
    double concentrationPerNanolitre = 0.0;
    double meanDiameter = 0.0; // micrometres
    // Empty without a valid droplet: no concentration and no interval can be estimated.
    std::optional<ConcentrationEstimate> configuredDiameterEstimate;
    std::optional<ConcentrationEstimate> measuredDiameterEstimate;

    StatisticsResult() = default;
    // Every field but the label, from the valid droplets and their class in `channel`.
    StatisticsResult(const DropletContainer_t& droplets, std::size_t channel, double dropDiameter, double resolution);
};

} // namespace Vostra::LibOrvid::Analysis
