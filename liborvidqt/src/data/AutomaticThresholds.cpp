/*
 * Gathers the compensated values of each requested channel over the droplets of all chambers, then
 * splits each collection in two by 1-D k-means; the split is the channel's threshold.
 */
#include "data/AutomaticThresholds.h"

#include "liborvid/analysis/KMeans1d.h"
#include "liborvidqt/data/Experiment.h"
#include "libutils/Rounding.h"

#include <algorithm>

namespace Vostra::LibOrvidQt {

std::size_t kMeansThreshold(const std::vector<double>& values)
{
    if (values.empty()) {
        return 0;
    }
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    if (*lowest == *highest) {
        // Two clusters need two distinct values.
        return LibUtils::roundToSize(*lowest);
    }
    // Two clusters have a single boundary between them, so front() is the whole answer.
    const LibOrvid::Analysis::KMeans1d kMeans(values, 2, 5, 5.0);
    return LibUtils::roundToSize(kMeans.thresholds().front());
}

std::map<std::size_t, std::size_t> computeAutomaticThresholds(const Data::Experiment& experiment,
                                                              const LibOrvid::Compensation& compensation,
                                                              const std::vector<std::size_t>& channels)
{
    std::map<std::size_t, std::vector<double>> values;
    for (const auto channel : channels) {
        // Indexing creates an empty entry, so a requested channel without droplet values still
        // gets a threshold, 0. The lookup below drops channels that were not requested.
        values[channel];
    }
    for (const auto& chamber : experiment.chambers()) {
        for (const auto& droplet : chamber->droplets()) {
            // Compensation needs the droplet's full set of channels, as one channel's result can
            // depend on the others; filtering has to come afterwards.
            for (const auto& [channel, value] : compensation.apply(droplet.fluorescence)) {
                const auto found = values.find(channel);
                if (found != values.end()) {
                    found->second.push_back(static_cast<double>(value));
                }
            }
        }
    }
    std::map<std::size_t, std::size_t> thresholds;
    for (const auto& [channel, channelValues] : values) {
        thresholds[channel] = kMeansThreshold(channelValues);
    }
    return thresholds;
}

} // namespace Vostra::LibOrvidQt
