#pragma once
// The maps that the droplet checks read only at droplet centres, kept as one value per
// droplet instead of a chamber-sized image.
//
// A map painted on droplet pixels holds at a droplet's centre the value of the last droplet
// painted whose pixels include that centre, or 0 where none does. CentrePixels finds once
// which droplets cover which centre; a painted map is then one value per centre pixel, and
// painting a droplet touches the few centres it covers instead of all its pixels.

#include "imageprocessing/Image.h"
#include "liborvid/analysis/Droplet.h"
#include "libutils/Point.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

// One value per droplet, in the order of the droplet list.
using CentreValues = std::vector<float>;

class CentrePixels {
public:
    // Values per centre pixel of a painted map.
    using PaintedMap = std::vector<float>;

    // The droplets as they stand, on a map of `mapSize`: every centre must lie in the map;
    // pixels outside it are never painted.
    CentrePixels(const DropletContainer_t& droplets, const LibUtils::SizePoint& mapSize);

    // A painted map with every pixel 0.
    PaintedMap emptyMap() const;
    // Gives every centre pixel that the droplet's pixels cover the value, stored as a float
    // as a map pixel would store it.
    void paint(PaintedMap& map, std::size_t droplet, double value) const;
    // The painted map's value at the centre of every droplet.
    CentreValues atCentres(const PaintedMap& map) const;

private:
    std::vector<std::size_t> m_centreOf;   // droplet -> its centre pixel
    std::vector<std::size_t> m_coverStart; // droplet -> its first entry in m_covered; one more at the end
    std::vector<std::uint32_t> m_covered;  // the centre pixels each droplet covers, droplet after droplet
    std::size_t m_centreCount = 0;
};

// The image's value at the centre of every droplet for which `read` holds, 0 for the others.
template <class Read>
CentreValues valuesAtCentres(const LibImageProcessing::Image& map, const DropletContainer_t& droplets, Read&& read)
{
    CentreValues values(droplets.size(), 0.0F);
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        if (read(droplets[i])) {
            values[i] = static_cast<float>(map.at(droplets[i].center()));
        }
    }
    return values;
}

} // namespace Vostra::LibOrvid::Analysis::Steps
