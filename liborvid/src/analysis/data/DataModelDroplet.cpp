#include "liborvid/analysis/DataModelDroplet.h"

#include <stdexcept>

namespace Vostra::LibOrvid {

namespace {

template <class Map> auto& valueOf(Map& map, std::size_t channel)
{
    const auto found = map.find(channel);
    if (found == map.end()) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    return found->second;
}

} // namespace

const std::uint64_t& FluorescenceMap::at(std::size_t channel) const
{
    return valueOf(*this, channel);
}

std::uint64_t& FluorescenceMap::at(std::size_t channel)
{
    return valueOf(*this, channel);
}

DropletWithZones::DropletWithZones(const Droplet& droplet, ZoneList zones)
    : position(droplet.position), fluorescence(droplet.fluorescence), zones(std::move(zones))
{
}

DropletWithZones::DropletWithZones(Droplet&& droplet, ZoneList zones)
    : position(droplet.position), fluorescence(std::move(droplet.fluorescence)), zones(std::move(zones))
{
}

} // namespace Vostra::LibOrvid
