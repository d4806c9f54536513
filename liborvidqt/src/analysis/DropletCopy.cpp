/*
 * Deep-copies a droplet container, asking for huge pages where a droplet's pixel list is large.
 * The advice has to come between reserving the memory and filling it, so each droplet is copied by
 * hand.
 */
#include "liborvidqt/analysis/DropletCopy.h"

#include "libutils/LargeBuffer.h"

namespace Vostra::LibOrvidQt {

namespace Analysis = LibOrvid::Analysis;

namespace {

void copyInto(Analysis::Droplet& copy, const Analysis::Droplet& droplet)
{
    const std::size_t bytes = droplet.pixels.size() * sizeof(LibUtils::SizePoint);
    if (bytes >= LibUtils::kLargeBufferBytes) {
        // The assignment below fills this block, untouched until then: it has the capacity.
        copy.pixels.reserve(droplet.pixels.size());
        LibUtils::adviseHugePages(copy.pixels.data(), bytes);
    }
    copy = droplet;
}

} // namespace

Analysis::DropletContainer_t copyDroplets(const Analysis::DropletContainer_t& droplets)
{
    // The droplets exist before they are filled, so copyInto can reserve memory inside each one.
    Analysis::DropletContainer_t copy(droplets.size());
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        copyInto(copy[i], droplets[i]);
    }
    return copy;
}

} // namespace Vostra::LibOrvidQt
