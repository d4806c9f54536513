#pragma once
// Step 6: per-channel droplet counts, Poisson concentrations and cluster separation.

#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/Droplet.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/StatisticsResult.h"
#include "liborvid/analysis/steps/Step.h"

#include <cstddef>

namespace Vostra::LibOrvid::Analysis::Steps {

class Statistics : public Step {
public:
    Statistics(std::wostream& log, QualityCriteria& qualityCriteria);

    // The channel's result, labelled with its name in the channel table; stores
    // "qc_cluster_separation" for the channel.
    StatisticsResult run(const DropletContainer_t& droplets, std::size_t channel, const Config& config);

    // 1 minus the ratio of the mean squared distances of the valid droplets to their own
    // cluster's mean to those to the other cluster's mean; 0 without droplets, NaN when
    // one cluster is empty.
    double clusterSeparation(const DropletContainer_t& droplets, std::size_t channel, const Config& config) const;

private:
    QualityCriteria& m_qualityCriteria;
};

} // namespace Vostra::LibOrvid::Analysis::Steps
