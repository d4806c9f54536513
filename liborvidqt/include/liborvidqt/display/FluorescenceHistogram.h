#pragma once
// The fluorescence histogram of a channel over chambers: 80 bins of 65535 / 80 over the 16-bit
// scale, values first cut down to a multiple of 100. Each chamber counts into its own flat
// bins; the parts are then added and handed out as a map from bin edge to count.

#include "liborvidqt/pipeline/BufferModel.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Vostra::LibOrvidQt {

// Lower bin edge -> droplets in the bin, ascending.
using DataCollection = std::map<double, std::uint64_t>;

class FluorescenceHistogram {
public:
    static constexpr std::size_t seededBins = 80;
    // (2^16 - 1) / 80.
    static constexpr double binWidth = 65535.0 / 80.0;

    // Bin of `value`: floor(((value / 100) * 100) / binWidth), integer division first.
    static std::size_t binOf(std::uint64_t value);

    // Adds one droplet of `value`; bins from 80 on are created as values reach them.
    void add(std::uint64_t value);
    // Adds each droplet's value in `channel`. std::out_of_range ("invalid map<K, T> key") for
    // a droplet without it.
    void addChamber(const DropletPipeline::SimpleModelBuffer& chamber, std::size_t channel);
    void add(const FluorescenceHistogram& other);

    // Every seeded edge k x binWidth (k < 80), with count 0 when empty, then the edges of the
    // bins from 80 on that hold droplets.
    DataCollection collection() const;

private:
    std::vector<std::uint64_t> m_seeded = std::vector<std::uint64_t>(seededBins, 0);
    // Bins from 80 on, sparse: values up to 2^64 must not grow a flat array.
    std::map<std::size_t, std::uint64_t> m_beyond;
};

// The first of the bins with the largest count, or the collection's end when it is empty.
DataCollection::const_iterator largestBin(const DataCollection& bins);

} // namespace Vostra::LibOrvidQt
