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

DropletClass walkedClassOfZones(const Population::Population& population, const ZoneLookup& positives,
                          const ZoneLookup& negatives, const LibOrvid::ZoneList& zones)
{
    if (positives.usesAny(zones)) {
        return positive;
    }
    if (!population.m_has_specific_negative_zones || negatives.usesAny(zones)) {
        return negative;
    }
    return ignored;
}

std::vector<double> dividedBy(std::vector<double> sum, std::uint64_t count)
{
    for (auto& component : sum) {
        component /= static_cast<double>(count);
    }
    return sum;
}

// The population's channels of one droplet, as columns.
class WalkedChannels {
public:
    WalkedChannels(const ChamberValueColumns& values, const ChannelSet& channels)
    {
        for (const auto channel : channels) {
            const double* column = values.column(channel);
            VEXOR_EXPECTS(column != nullptr || values.size() == 0);
            m_columns.push_back(column);
        }
    }
    std::size_t width() const { return m_columns.size(); }
    double value(std::size_t i, std::size_t droplet) const { return m_columns[i][droplet]; }
    // The Euclidean distance of the droplet from `to`, adding the squares in channel order.
    double distance(std::size_t droplet, const std::vector<double>& to) const
    {
        double sum = 0.0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const double d = m_columns[i][droplet] - to[i];
            sum += d * d;
        }
        return std::sqrt(sum);
    }

private:
    std::vector<const double*> m_columns;
};

// One population over the chamber: its class of every droplet, then the sums in droplet
// order, so that every sum adds its terms in the order of the droplets.
PopulationWalkResult walkPopulation(const PopulationWalkInput& input, const ChamberColumns& chamber)
{
    const auto& population = *input.population;
    const ZoneLookup positives(population.zones);
    const ZoneLookup negatives(population.negative_zones);
    std::vector<std::uint8_t> classOfList;
    classOfList.reserve(chamber.zones->lists().size());
    for (const auto& zones : chamber.zones->lists()) {
        classOfList.push_back(walkedClassOfZones(population, positives, negatives, zones));
    }
    const auto& tags = chamber.zones->tags();
    const std::size_t count = tags.size();
    std::vector<std::uint8_t> classes(count);
    for (std::size_t d = 0; d < count; ++d) {
        classes[d] = classOfList[tags[d]];
    }
    if (chamber.walks) {
        if (auto kept = chamber.walks->find(input.channels, classes)) {
            return *kept;
        }
    }
    const WalkedChannels channels(*chamber.values, input.channels);
    const std::size_t width = channels.width();

    std::uint64_t positiveCount = 0;
    std::uint64_t negativeCount = 0;
    std::vector<double> positiveSum(width, 0.0);
    std::vector<double> negativeSum(width, 0.0);
    for (std::size_t d = 0; d < count; ++d) {
        const auto kind = classes[d];
        if (kind == ignored) {
            continue;
        }
        double* sum = kind == positive ? positiveSum.data() : negativeSum.data();
        ++(kind == positive ? positiveCount : negativeCount);
        for (std::size_t i = 0; i < width; ++i) {
            sum[i] += channels.value(i, d);
        }
    }

    PopulationWalkResult result;
    auto& separability = result.separability;
    separability.positive_centroid = dividedBy(std::move(positiveSum), positiveCount);
    separability.negative_centroid = dividedBy(std::move(negativeSum), negativeCount);

    double positiveSpreadSum = 0.0;
    double negativeSpreadSum = 0.0;
    double negativeDistanceSum = 0.0;
    for (std::size_t d = 0; d < count; ++d) {
        const auto kind = classes[d];
        if (kind == positive) {
            positiveSpreadSum += channels.distance(d, separability.positive_centroid);
        } else if (kind == negative) {
            negativeSpreadSum += channels.distance(d, separability.negative_centroid);
            negativeDistanceSum += channels.distance(d, separability.positive_centroid);
        }
    }

    result.positives = positiveCount;
    result.negatives = negativeCount;
    const auto np = static_cast<double>(positiveCount);
    const auto nq = static_cast<double>(negativeCount);
    separability.positive_spread = positiveSpreadSum / np;
    separability.negative_spread = negativeSpreadSum / nq;
    separability.score = separabilityScoreOf(positiveCount, negativeCount, separability.positive_spread,
                                             separability.negative_spread, negativeDistanceSum / nq);
    if (chamber.walks) {
        chamber.walks->keep(std::make_shared<const KeptPopulationWalks::Walk>(
            KeptPopulationWalks::Walk{input.channels, std::move(classes), result}));
    }
    return result;
}

} // namespace

ChamberValueColumns::ChamberValueColumns(const std::vector<LibOrvid::DropletWithZones>& droplets)
    : m_size(droplets.size())
{
    if (droplets.empty()) {
        return;
    }
    for (const auto& entry : droplets.front().fluorescence) {
        m_channels.push_back(entry.first);
    }
    const std::size_t width = m_channels.size();
    m_values.resize(width * m_size);
    m_complete.assign(width, true);
    double* const values = m_values.data();
    for (std::size_t d = 0; d < m_size; ++d) {
        const auto& fluorescence = droplets[d].fluorescence;
        auto entry = fluorescence.begin();
        // The common case: the droplet has the first droplet's channels, in the same order.
        if (fluorescence.size() == width) {
            std::size_t k = 0;
            while (k < width && entry->first == m_channels[k]) {
                values[k * m_size + d] = static_cast<double>(entry->second);
                ++entry;
                ++k;
            }
            if (k == width) {
                continue;
            }
        }
        for (std::size_t k = 0; k < width; ++k) {
            const auto found = fluorescence.find(m_channels[k]);
            if (found == fluorescence.end()) {
                m_complete[k] = false;
            } else {
                values[k * m_size + d] = static_cast<double>(found->second);
            }
        }
    }
}

const double* ChamberValueColumns::column(std::size_t channel) const
{
    const auto found = std::lower_bound(m_channels.begin(), m_channels.end(), channel);
    if (found == m_channels.end() || *found != channel) {
        return nullptr;
    }
    const auto k = static_cast<std::size_t>(found - m_channels.begin());
    return m_complete[k] ? m_values.data() + k * m_size : nullptr;
}

boost::optional<PopulationWalkResult> KeptPopulationWalks::find(const ChannelSet& channels,
                                                                const std::vector<std::uint8_t>& classes)
{
    std::vector<std::shared_ptr<const Walk>> walks;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        walks = m_walks;
    }
    for (const auto& walk : walks) {
        if (walk->channels == channels && walk->classes == classes) {
            return walk->result;
        }
    }
    return boost::none;
}

void KeptPopulationWalks::keep(std::shared_ptr<const Walk> walk)
{
    constexpr std::size_t keptWalkLimit = 16;
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_walks.size() == keptWalkLimit) {
        m_walks.erase(m_walks.begin());
    }
    m_walks.push_back(std::move(walk));
}

ChamberColumns ChamberColumnCache::columnsOf(std::size_t position,
                                             const std::shared_ptr<const DropletPipeline::SimpleModelBuffer>& buffer)
{
    VEXOR_EXPECTS(buffer != nullptr);
    Entry kept;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (position < m_entries.size()) {
            kept = m_entries[position];
        }
    }
    const bool sameBuffer = kept.buffer.lock() == buffer;
    const bool sameValues = kept.columns.values && kept.valuesGeneration == buffer->valuesGeneration();
    if (sameBuffer && sameValues && kept.columns.walks) {
        return kept.columns;
    }
    Entry fresh;
    fresh.valuesGeneration = buffer->valuesGeneration();
    fresh.buffer = buffer;
    fresh.columns.values = sameValues ? kept.columns.values
                                      : std::make_shared<const ChamberValueColumns>(buffer->droplets());
    fresh.columns.walks = sameValues && kept.columns.walks ? kept.columns.walks
                                                           : std::make_shared<KeptPopulationWalks>();
    fresh.columns.zones = buffer->sharedZoneTags();
    const std::lock_guard<std::mutex> guard(m_lock);
    if (position >= m_entries.size()) {
        m_entries.resize(position + 1);
    }
    m_entries[position] = fresh;
    return fresh.columns;
}

void ChamberColumnCache::keepFirst(std::size_t count)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_entries.size() > count) {
        m_entries.resize(count);
    }
}

// Populations one after the other, each in two passes of its own: every sum adds its terms in
// droplet order, as a walk of all populations per droplet would.
std::vector<PopulationWalkResult> walkChamber(const ChamberColumns& chamber,
                                              const std::vector<PopulationWalkInput>& populations)
{
    VEXOR_EXPECTS(chamber.values && chamber.zones && chamber.values->size() == chamber.zones->tags().size());
    std::vector<PopulationWalkResult> results;
    results.reserve(populations.size());
    for (const auto& population : populations) {
        results.push_back(walkPopulation(population, chamber));
    }
    return results;
}

std::vector<PopulationWalkResult> walkChamber(const std::vector<LibOrvid::DropletWithZones>& droplets,
                                              const std::vector<PopulationWalkInput>& populations)
{
    const ChamberColumns chamber{std::make_shared<const ChamberValueColumns>(droplets),
                                 std::make_shared<const DropletPipeline::ZoneTags>(droplets), nullptr};
    return walkChamber(chamber, populations);
}

} // namespace Vostra::LibOrvidQt::Data::Detail
