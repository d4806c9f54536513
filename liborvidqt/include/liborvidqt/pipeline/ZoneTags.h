#pragma once
// A chamber's zone lists in short: each droplet's list as its position among the chamber's
// distinct lists, so that a reader classifies every distinct list once instead of every
// droplet.

#include "liborvid/analysis/DataModelDroplet.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Vostra::LibOrvidQt::DropletPipeline {

class ZoneTags {
public:
    ZoneTags() = default;
    // The tags of the droplets' zone lists.
    explicit ZoneTags(const std::vector<LibOrvid::DropletWithZones>& droplets);

    // Per droplet, in droplet order.
    const std::vector<std::uint32_t>& tags() const { return m_tags; }
    // The distinct lists in the order they first occur.
    const std::vector<LibOrvid::ZoneList>& lists() const { return m_lists; }

private:
    friend class ZoneTagger;
    std::vector<std::uint32_t> m_tags;
    std::vector<LibOrvid::ZoneList> m_lists;
};

// Tags zone lists one droplet after the other, as a buffer's droplets are zoned.
class ZoneTagger {
public:
    explicit ZoneTagger(std::size_t dropletCount);
    void add(const LibOrvid::ZoneList& zones);
    // The tags added, in their order; the tagger is spent.
    ZoneTags finish();

private:
    std::uint32_t tagOf(const LibOrvid::ZoneList& zones);

    ZoneTags m_tags;
    std::map<LibOrvid::ZoneList, std::uint32_t> m_positions;
    // Single-zone lists of small ids (every threshold zoning's) found at once.
    std::array<std::int64_t, 256> m_single;
};

} // namespace Vostra::LibOrvidQt::DropletPipeline
