#include "ChamberWalk.h"

#include "libutils/Contract.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vostra::LibOrvidQt::Data::Detail {

namespace {

enum DropletClass : std::uint8_t { ignored = 0, positive = 1, negative = 2 };

// Zone id -> whether the population uses it, for ids up to the largest it lists.
class ZoneLookup {
public:
    explicit ZoneLookup(const std::vector<std::size_t>& zones)
    {
        for (const auto zone : zones) {
            if (zone >= m_uses.size()) {
                m_uses.resize(zone + 1, 0);
            }
            m_uses[zone] = 1;
        }
    }
    bool usesAny(const LibOrvid::ZoneList& zones) const
    {
        return std::any_of(zones.begin(), zones.end(),
                           [this](std::uint64_t zone) { return zone < m_uses.size() && m_uses[zone] != 0; });
    }

private:
    std::vector<char> m_uses;
};

struct Accumulator {
    explicit Accumulator(const PopulationWalkInput& input)
        : positives(input.population->zones), negatives(input.population->negative_zones),
          specificNegatives(input.population->m_has_specific_negative_zones),
          positiveSum(input.channels.size(), 0.0), negativeSum(input.channels.size(), 0.0)
    {
    }

    DropletClass classOf(const LibOrvid::DropletWithZones& droplet) const
    {
        if (positives.usesAny(droplet.zones)) {
            return positive;
        }
        if (!specificNegatives || negatives.usesAny(droplet.zones)) {
            return negative;
        }
        return ignored;
    }

    ZoneLookup positives;
    ZoneLookup negatives;
    bool specificNegatives;
    // Positions of the population's channels among the walked channels.
    std::vector<std::size_t> positions;
    std::uint64_t positiveCount = 0;
    std::uint64_t negativeCount = 0;
    std::vector<double> positiveSum;
    std::vector<double> negativeSum;
    double positiveSpreadSum = 0.0;
    double negativeSpreadSum = 0.0;
    double negativeDistanceSum = 0.0;
};

std::vector<double> dividedBy(std::vector<double> sum, std::uint64_t count)
{
    for (auto& component : sum) {
        component /= static_cast<double>(count);
    }
    return sum;
}

// Every droplet's values on the channels that any population uses, in ascending channel
// order; a droplet without one of them is a contract violation.
class FlatValues {
public:
    FlatValues(const std::vector<LibOrvid::DropletWithZones>& droplets, const ChannelSet& channels)
        : m_width(channels.size())
    {
        m_values.reserve(droplets.size() * m_width);
        for (const auto& droplet : droplets) {
            auto channel = channels.begin();
            for (const auto& [id, value] : droplet.fluorescence) {
                if (channel != channels.end() && id == *channel) {
                    m_values.push_back(static_cast<double>(value));
                    ++channel;
                }
            }
            VEXOR_EXPECTS(channel == channels.end());
        }
    }
    const double* of(std::size_t droplet) const { return m_values.data() + droplet * m_width; }

private:
    std::size_t m_width;
    std::vector<double> m_values;
};

double distance(const double* values, const std::vector<std::size_t>& positions, const std::vector<double>& to)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const double d = values[positions[i]] - to[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

} // namespace

std::vector<PopulationWalkResult> walkChamber(const std::vector<LibOrvid::DropletWithZones>& droplets,
                                              const std::vector<PopulationWalkInput>& populations)
{
    ChannelSet walked;
    for (const auto& population : populations) {
        walked.insert(population.channels.begin(), population.channels.end());
    }
    const FlatValues values(droplets, walked);
    std::vector<Accumulator> accumulators(populations.begin(), populations.end());
    for (std::size_t p = 0; p < populations.size(); ++p) {
        for (const auto channel : populations[p].channels) {
            accumulators[p].positions.push_back(static_cast<std::size_t>(std::distance(walked.begin(), walked.find(channel))));
        }
    }
    const std::size_t count = populations.size();
    std::vector<std::uint8_t> classes(droplets.size() * count, ignored);

    for (std::size_t d = 0; d < droplets.size(); ++d) {
        const double* point = values.of(d);
        for (std::size_t p = 0; p < count; ++p) {
            auto& accumulator = accumulators[p];
            const DropletClass kind = accumulator.classOf(droplets[d]);
            classes[d * count + p] = kind;
            if (kind == ignored) {
                continue;
            }
            auto& sum = kind == positive ? accumulator.positiveSum : accumulator.negativeSum;
            ++(kind == positive ? accumulator.positiveCount : accumulator.negativeCount);
            for (std::size_t i = 0; i < accumulator.positions.size(); ++i) {
                sum[i] += point[accumulator.positions[i]];
            }
        }
    }

    std::vector<PopulationWalkResult> results(count);
    for (std::size_t p = 0; p < count; ++p) {
        auto& separability = results[p].separability;
        separability.positive_centroid = dividedBy(accumulators[p].positiveSum, accumulators[p].positiveCount);
        separability.negative_centroid = dividedBy(accumulators[p].negativeSum, accumulators[p].negativeCount);
    }

    for (std::size_t d = 0; d < droplets.size(); ++d) {
        const double* point = values.of(d);
        for (std::size_t p = 0; p < count; ++p) {
            const auto kind = classes[d * count + p];
            if (kind == ignored) {
                continue;
            }
            auto& accumulator = accumulators[p];
            const auto& separability = results[p].separability;
            if (kind == positive) {
                accumulator.positiveSpreadSum += distance(point, accumulator.positions, separability.positive_centroid);
            } else {
                accumulator.negativeSpreadSum += distance(point, accumulator.positions, separability.negative_centroid);
                accumulator.negativeDistanceSum += distance(point, accumulator.positions, separability.positive_centroid);
            }
        }
    }

    for (std::size_t p = 0; p < count; ++p) {
        const auto& accumulator = accumulators[p];
        auto& result = results[p];
        result.positives = accumulator.positiveCount;
        result.negatives = accumulator.negativeCount;
        auto& separability = result.separability;
        const auto np = static_cast<double>(accumulator.positiveCount);
        const auto nq = static_cast<double>(accumulator.negativeCount);
        separability.positive_spread = accumulator.positiveSpreadSum / np;
        separability.negative_spread = accumulator.negativeSpreadSum / nq;
        separability.score =
            separabilityScoreOf(accumulator.positiveCount, accumulator.negativeCount, separability.positive_spread,
                                separability.negative_spread, accumulator.negativeDistanceSum / nq);
    }
    return results;
}

} // namespace Vostra::LibOrvidQt::Data::Detail
