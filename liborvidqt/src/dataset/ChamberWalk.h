#pragma once
// One walk over a chamber's processed droplets that counts and measures every population, and
// the columns it walks, kept per chamber while the chamber's buffer stands.

#include "liborvidqt/dataset/Separability.h"
#include "liborvidqt/pipeline/BufferModel.h"
#include "liborvidqt/population/Population.h"

#include "liborvid/analysis/DataModelDroplet.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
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

// Each channel's values of a chamber's droplets, in droplet order.
class ChamberValueColumns {
public:
    explicit ChamberValueColumns(const std::vector<LibOrvid::DropletWithZones>& droplets);

    std::size_t size() const { return m_size; }
    // The values of the channel; nullptr when a droplet lacks it (or no droplet has it).
    const double* column(std::size_t channel) const;

private:
    std::size_t m_size;
    std::vector<std::size_t> m_channels;
    // Column k (channel m_channels[k]) is [k * m_size, (k + 1) * m_size).
    std::vector<double> m_values;
    std::vector<bool> m_complete;
};

// The walks of populations over one chamber's values, kept with what each was computed of (the
// channels and every droplet's class), so that a population whose droplets keep their classes
// (a threshold moved in a channel it does not split on) is not walked again. Up to 16 walks,
// the oldest dropped first; any thread may use it.
class KeptPopulationWalks {
public:
    struct Walk {
        ChannelSet channels;
        std::vector<std::uint8_t> classes;
        PopulationWalkResult result;
    };
    // The kept result of a walk over these channels and classes.
    boost::optional<PopulationWalkResult> find(const ChannelSet& channels, const std::vector<std::uint8_t>& classes);
    void keep(std::shared_ptr<const Walk> walk);

private:
    std::mutex m_lock;
    std::vector<std::shared_ptr<const Walk>> m_walks;
};

// What the walk reads of one chamber, and where it keeps its walks (none: nothing kept).
struct ChamberColumns {
    std::shared_ptr<const ChamberValueColumns> values;
    std::shared_ptr<const DropletPipeline::ZoneTags> zones;
    std::shared_ptr<KeptPopulationWalks> walks;
};

// The columns of every chamber, kept while they match the chamber's buffer: the values and the
// walks over them while the buffer's values generation stands (a rezoned buffer keeps them);
// the zone tags are the buffer's own. Any thread may ask for any chamber; each chamber's columns are made by
// the caller that finds them missing or stale.
class ChamberColumnCache {
public:
    // The columns of `buffer`, the buffer of the chamber at `position`.
    ChamberColumns columnsOf(std::size_t position, const std::shared_ptr<const DropletPipeline::SimpleModelBuffer>& buffer);
    // Drops the columns of chambers at `count` and after.
    void keepFirst(std::size_t count);

private:
    struct Entry {
        std::uint64_t valuesGeneration = 0;
        std::weak_ptr<const DropletPipeline::SimpleModelBuffer> buffer;
        ChamberColumns columns;
    };
    std::mutex m_lock;
    std::vector<Entry> m_entries;
};

// Positive: in any of the population's zones. Negative: otherwise, when the population has
// no specific negative zones or the droplet lies in one of them. A population's channel
// that a droplet lacks is a contract violation.
std::vector<PopulationWalkResult> walkChamber(const ChamberColumns& chamber,
                                              const std::vector<PopulationWalkInput>& populations);
// The same over columns made for this walk only.
std::vector<PopulationWalkResult> walkChamber(const std::vector<LibOrvid::DropletWithZones>& droplets,
                                              const std::vector<PopulationWalkInput>& populations);

} // namespace Vostra::LibOrvidQt::Data::Detail
