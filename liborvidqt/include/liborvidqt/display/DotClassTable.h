#pragma once
// The dot class of every droplet of one plot redraw, looked up by the droplet's zones in a
// table built once from the classifiers of DotClasses.h, instead of a classifier per droplet.
// Safe to read from many threads at once.

#include "liborvid/analysis/DataModelDroplet.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace Vostra::LibOrvidQt {

namespace Data {
class DropletData;
}

class DotClassTable {
public:
    // The classes of a 2-D plot over `xChannel` and `yChannel`; `polygonZoning` tells the kind
    // of the zoning the classes follow (under polygons: 0 for a droplet in one of the selected
    // zones, 1 otherwise).
    static DotClassTable for2d(const Data::DropletData& dataSet, int colorMode, std::size_t xChannel,
                               std::size_t yChannel, std::vector<std::size_t> selectedZoneIds, bool polygonZoning);
    // The classes of a 1-D plot of `channel`.
    static DotClassTable for1d(const Data::DropletData& dataSet, int colorMode, std::size_t channel,
                               std::vector<std::size_t> selectedZoneIds, bool polygonZoning);

    // Under threshold zoning the class of the first zone (a droplet without zone is class 1,
    // the default class); under polygon zoning 0 when any zone is selected, else 1.
    std::size_t classOf(const LibOrvid::ZoneList& zones) const
    {
        if (m_polygon_zoning) {
            for (const auto zone : zones) {
                if (zone < m_selected.size() && m_selected[zone]) {
                    return 0;
                }
            }
            return 1;
        }
        if (zones.empty()) {
            return 1;
        }
        const auto zone = zones.front();
        return zone < m_by_zone.size() ? m_by_zone[zone] : m_beyond_table(zone);
    }

    friend bool operator==(const DotClassTable& a, const DotClassTable& b)
    {
        return a.m_polygon_zoning == b.m_polygon_zoning && a.m_by_zone == b.m_by_zone && a.m_selected == b.m_selected
            && a.m_key == b.m_key;
    }
    friend bool operator!=(const DotClassTable& a, const DotClassTable& b) { return !(a == b); }

private:
    DotClassTable() = default;

    bool m_polygon_zoning = false;
    // Threshold zoning: class by zone code, for every code of the experiment's channels.
    std::vector<std::size_t> m_by_zone;
    // Codes beyond the table (none the zoning gives), through a classifier.
    std::function<std::size_t(std::size_t)> m_beyond_table;
    // Polygon zoning: whether zone i is selected.
    std::vector<bool> m_selected;
    // What the codes beyond the table depend on: colour mode and channels.
    std::vector<std::size_t> m_key;
};

} // namespace Vostra::LibOrvidQt
