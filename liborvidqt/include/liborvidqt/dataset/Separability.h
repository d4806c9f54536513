#pragma once
// How well the droplets of a population stand apart from the other droplets of its chamber:
// the mean distance of the negative points to the positive centroid over the spreads of both
// clouds, on the channels that define the population.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/population/Population.h"
#include "liborvidqt/zoning/Zoning.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

class DropletData;

using ChannelSet = std::set<std::size_t>;
// A droplet's values on a channel set, in ascending channel order.
using Point = std::vector<double>;

struct SeparabilityResult {
    double score = 0.0;
    std::vector<double> positive_centroid;
    std::vector<double> negative_centroid;
    double positive_spread = 0.0;
    double negative_spread = 0.0;
};

struct CloudStatistics {
    std::vector<double> centroid;
    // Mean Euclidean distance of the points to the centroid.
    double spread = 0.0;
};

// Threshold zoning: the channels on which all zones of the population share their sign, when
// the population holds every zone with those signs; otherwise every channel. Polygon zoning:
// the channels of the pairs of its zones (negative zones included when it has them), every
// channel without zones.
ChannelSet channelsOfPopulation(const Zoning::Zoning& zoning, const Population::Population& population);

// Every point must have `dimension` components (contract). An empty cloud gives NaN.
CloudStatistics pointCloudStatistics(const std::vector<Point>& points, std::size_t dimension);

double separabilityScore(const std::vector<Point>& positives, const std::vector<Point>& negatives,
                         const std::vector<double>& positiveCentroid, double positiveSpread,
                         double negativeSpread);

// The score from its ingredients: m / (fP sP + fQ sQ), f = sqrt(n / (n - 1)) with n - 1 taken
// on unsigned counts (0 for n = 0, infinite for n = 1).
double separabilityScoreOf(std::uint64_t positiveCount, std::uint64_t negativeCount, double positiveSpread,
                           double negativeSpread, double meanNegativeDistance);

// Positive points: droplets in any zone of the population; negative points: the others, or,
// with specific negative zones, those in any of its negative zones.
SeparabilityResult splitDropletsByPopulation(const DropletData& data, const LibOrvid::Index& chamber,
                                             Population::Index population, const ChannelSet& channels);

// On the channels of the population under the current zoning.
SeparabilityResult separabilityOf(const DropletData& data, const LibOrvid::Index& chamber,
                                  Population::Index population);

} // namespace Vostra::LibOrvidQt::Data
