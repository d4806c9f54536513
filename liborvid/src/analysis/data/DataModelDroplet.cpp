#include "liborvid/analysis/DataModelDroplet.h"

namespace Vostra::LibOrvid {

DropletWithZones::DropletWithZones(const Droplet& droplet, std::vector<std::uint64_t> zones)
    : position(droplet.position), fluorescence(droplet.fluorescence), zones(std::move(zones))
{
}

} // namespace Vostra::LibOrvid
