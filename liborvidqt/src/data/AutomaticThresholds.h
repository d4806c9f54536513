#pragma once
// Automatic thresholds of an experiment's channels, from the raw droplets of every chamber
// compensated once.

#include "liborvidqt/compensation/Compensation.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Vostra::LibOrvidQt {

namespace Data {
class Experiment;
}

// The midpoint between a low and a high group of the values found by 1-D k-means (2
// clusters, 5 iterations and attempts, epsilon 5.0), rounded half away from zero; 0 without
// values, the value itself when all values are equal.
std::size_t kMeansThreshold(const std::vector<double>& values);

// Channel -> threshold for each of `channels`.
std::map<std::size_t, std::size_t> computeAutomaticThresholds(const Data::Experiment& experiment,
                                                              const LibOrvid::Compensation& compensation,
                                                              const std::vector<std::size_t>& channels);

} // namespace Vostra::LibOrvidQt
