#include "liborvidqt/pipeline/ZoneTags.h"

#include <utility>

namespace Vostra::LibOrvidQt::DropletPipeline {

ZoneTags::ZoneTags(const std::vector<LibOrvid::DropletWithZones>& droplets)
{
    ZoneTagger tagger(droplets.size());
    for (const auto& droplet : droplets) {
        tagger.add(droplet.zones);
    }
    *this = tagger.finish();
}

ZoneTagger::ZoneTagger(std::size_t dropletCount)
{
    m_tags.m_tags.reserve(dropletCount);
    m_single.fill(-1);
}

std::uint32_t ZoneTagger::tagOf(const LibOrvid::ZoneList& zones)
{
    const auto [entry, added] = m_positions.emplace(zones, static_cast<std::uint32_t>(m_tags.m_lists.size()));
    if (added) {
        m_tags.m_lists.push_back(zones);
    }
    return entry->second;
}

void ZoneTagger::add(const LibOrvid::ZoneList& zones)
{
    if (zones.size() == 1 && zones.front() < m_single.size()) {
        auto& known = m_single[static_cast<std::size_t>(zones.front())];
        if (known < 0) {
            known = static_cast<std::int64_t>(tagOf(zones));
        }
        m_tags.m_tags.push_back(static_cast<std::uint32_t>(known));
    } else {
        m_tags.m_tags.push_back(tagOf(zones));
    }
}

ZoneTags ZoneTagger::finish()
{
    return std::move(m_tags);
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
