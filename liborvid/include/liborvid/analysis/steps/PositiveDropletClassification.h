#pragma once
// Step 5: splits the fluorescence of the valid droplets of every configured channel into
// negatives and positives.

#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/Droplet.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/steps/Step.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

class PositiveDropletClassification : public Step {
public:
    using ClassMap = std::map<std::size_t, Class>;

    PositiveDropletClassification(std::wostream& log, QualityCriteria& qualityCriteria);

    // One class map per droplet, keyed by every analysed channel; the channels of the
    // channel table are classified, the others stay Undefined. Fills the thresholds.
    std::vector<ClassMap> run(const DropletContainer_t& droplets, const Config& config);

    // The threshold `run` found for a channel of the channel table.
    double threshold(std::size_t channel) const;

    // Classifies the valid droplets in `channel` and returns the threshold between the
    // negative and the positive cluster (0 with fewer than two valid droplets).
    double classifyChannel(const DropletContainer_t& droplets, std::vector<ClassMap>& classes,
                           std::size_t channel) const;

    // The fluorescence in `channel` of the valid droplets, in droplet order.
    static std::vector<double> validFluorescence(const DropletContainer_t& droplets, std::size_t channel);

private:
    QualityCriteria& m_qualityCriteria;
    std::map<std::size_t, double> m_thresholds;
};

} // namespace Vostra::LibOrvid::Analysis::Steps
