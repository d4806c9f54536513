#include "liborvidqt/display/DotCloud.h"

#include <algorithm>
#include <array>

namespace Vostra::LibOrvidQt {

void DotCloud::clear()
{
    // Sizes only: the memory stays for the next points.
    m_points.clear();
    m_starts.clear();
    m_classes.clear();
    m_tags.clear();
    m_chamber_zones.clear();
    m_list_sizes.clear();
    m_order.clear();
    m_series_starts.clear();
    m_recipe.clear();
    m_buffers.clear();
    m_values_generations.clear();
    m_tagged = false;
    ++m_points_generation;
    ++m_series_generation;
}

std::size_t DotCloud::seriesSize(std::size_t k) const
{
    VEXOR_EXPECTS(k < seriesCount());
    return m_series_starts[k + 1] - m_series_starts[k];
}

const std::uint32_t* DotCloud::seriesOrder(std::size_t k) const
{
    VEXOR_EXPECTS(k < seriesCount());
    return m_order.data() + m_series_starts[k];
}

std::vector<std::uint32_t> DotCloud::laySeriesStarts(std::size_t seriesCount,
                                                     const std::vector<std::vector<std::uint32_t>>& counts)
{
    const std::size_t chambers = chamberCount();
    m_series_starts.assign(seriesCount + 1, 0);
    std::vector<std::uint32_t> at(chambers * seriesCount);
    std::size_t next = 0;
    for (std::size_t k = 0; k < seriesCount; ++k) {
        m_series_starts[k] = next;
        for (std::size_t c = 0; c < chambers; ++c) {
            at[c * seriesCount + k] = static_cast<std::uint32_t>(next);
            next += counts[c][k];
        }
    }
    m_series_starts[seriesCount] = next;
    VEXOR_EXPECTS(next == m_points.size());
    return at;
}

void DotCloud::tagZones(std::size_t c, const Buffer& chamber)
{
    // The buffer noted its droplets' zone lists as it zoned them.
    const auto& zoneTags = chamber.zoneTags();
    VEXOR_EXPECTS(zoneTags.tags().size() == m_starts[c + 1] - m_starts[c] && zoneTags.lists().size() <= 65536);
    m_chamber_zones[c] = zoneTags.lists();
    auto& sizes = m_list_sizes[c];
    sizes.assign(zoneTags.lists().size(), 0);
    std::transform(zoneTags.tags().begin(), zoneTags.tags().end(), m_tags.begin() + static_cast<std::ptrdiff_t>(m_starts[c]),
                   [&sizes](std::uint32_t tag) {
                       ++sizes[tag];
                       return static_cast<std::uint16_t>(tag);
                   });
}

bool DotCloud::holds(const Chambers& chambers, const std::vector<double>& recipe) const
{
    if (m_starts.empty() || recipe != m_recipe || chambers.size() != m_buffers.size()) {
        return false;
    }
    for (std::size_t c = 0; c < chambers.size(); ++c) {
        if (m_buffers[c].lock() != chambers[c]) {
            return false;
        }
    }
    return true;
}

bool DotCloud::holdsValuesOf(const Chambers& chambers, const std::vector<double>& recipe) const
{
    if (m_starts.empty() || !m_tagged || recipe != m_recipe || chambers.size() != m_values_generations.size()) {
        return false;
    }
    for (std::size_t c = 0; c < chambers.size(); ++c) {
        VEXOR_EXPECTS(chambers[c] != nullptr);
        if (chambers[c]->valuesGeneration() != m_values_generations[c] ||
            chambers[c]->droplets().size() != m_starts[c + 1] - m_starts[c]) {
            return false;
        }
    }
    return true;
}

void DotCloud::retag(const Chambers& chambers)
{
    VEXOR_EXPECTS(chambers.size() == m_buffers.size());
    std::vector<std::size_t> changed;
    for (std::size_t c = 0; c < chambers.size(); ++c) {
        if (m_buffers[c].lock() != chambers[c]) {
            changed.push_back(c);
        }
    }
    resultsInPositionOrder(changed.size(), [&](std::size_t i) {
        const std::size_t c = changed[i];
        m_chamber_zones[c].clear();
        tagZones(c, *chambers[c]);
        return true;
    });
    m_buffers.assign(chambers.begin(), chambers.end());
}

} // namespace Vostra::LibOrvidQt
