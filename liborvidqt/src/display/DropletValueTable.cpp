#include "liborvidqt/display/DropletValueTable.h"

#include "liborvidqt/display/OrderedTasks.h"
#include "libutils/Contract.h"

#include <limits>

namespace Vostra::LibOrvidQt {

namespace {

// Fills the chamber's rows; false when its droplets cannot be tabled.
bool tableDroplets(const DropletPipeline::SimpleModelBuffer& chamber, std::vector<std::size_t>& channels,
                   std::vector<std::uint16_t>& rows)
{
    const auto& droplets = chamber.droplets();
    channels.clear();
    rows.clear();
    if (droplets.empty()) {
        return true;
    }
    for (const auto& entry : droplets.front().fluorescence) {
        channels.push_back(entry.first);
    }
    rows.resize(droplets.size() * channels.size());
    std::uint16_t* row = rows.data();
    for (const auto& droplet : droplets) {
        if (droplet.fluorescence.size() != channels.size()) {
            return false;
        }
        std::size_t column = 0;
        for (const auto& entry : droplet.fluorescence) {
            if (entry.first != channels[column] || entry.second > std::numeric_limits<std::uint16_t>::max()) {
                return false;
            }
            *row++ = static_cast<std::uint16_t>(entry.second);
            ++column;
        }
    }
    return true;
}

} // namespace

bool DropletValueTable::table(const Chambers& chambers)
{
    bool held = m_chambers.size() == chambers.size();
    for (std::size_t c = 0; held && c < chambers.size(); ++c) {
        held = m_chambers[c].buffer.lock() == chambers[c];
    }
    if (held) {
        return false;
    }
    // Sizes only: the memory stays for the next chambers.
    m_chambers.resize(chambers.size());
    resultsInPositionOrder(chambers.size(), [&](std::size_t c) {
        VEXOR_EXPECTS(chambers[c] != nullptr);
        Chamber& chamber = m_chambers[c];
        chamber.buffer = chambers[c];
        chamber.tabled = tableDroplets(*chambers[c], chamber.channels, chamber.rows);
        return true;
    });
    return true;
}

const std::vector<std::size_t>& DropletValueTable::channels(std::size_t c) const
{
    VEXOR_EXPECTS(c < m_chambers.size());
    return m_chambers[c].channels;
}

const std::uint16_t* DropletValueTable::rows(std::size_t c) const
{
    VEXOR_EXPECTS(c < m_chambers.size());
    return m_chambers[c].tabled ? m_chambers[c].rows.data() : nullptr;
}

} // namespace Vostra::LibOrvidQt
