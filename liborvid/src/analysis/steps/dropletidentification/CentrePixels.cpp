#include "liborvid/analysis/steps/dropletidentification/CentrePixels.h"

#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

#include <algorithm>
#include <limits>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

// Droplets are looked at side by side in runs of this many.
constexpr std::size_t dropletRun = 256;

} // namespace

CentrePixels::CentrePixels(const DropletContainer_t& droplets, const LibUtils::SizePoint& mapSize)
{
    const std::size_t width = mapSize.x();
    const auto pixelIndex = [width](const LibUtils::SizePoint& p) { return p.y() * width + p.x(); };

    // The distinct centre pixels, in pixel order.
    std::vector<std::size_t> centres;
    centres.reserve(droplets.size());
    for (const auto& droplet : droplets) {
        const LibUtils::SizePoint c = droplet.center();
        VEXOR_EXPECTS(c.x() < mapSize.x() && c.y() < mapSize.y());
        centres.push_back(pixelIndex(c));
    }
    std::sort(centres.begin(), centres.end());
    centres.erase(std::unique(centres.begin(), centres.end()), centres.end());
    VEXOR_EXPECTS(centres.size() <= std::numeric_limits<std::uint32_t>::max());
    m_centreCount = centres.size();
    const auto slotOf = [&centres](std::size_t index) {
        return static_cast<std::size_t>(std::lower_bound(centres.begin(), centres.end(), index) - centres.begin());
    };

    std::vector<bool> isCentre(width * mapSize.y(), false);
    for (const std::size_t index : centres) {
        isCentre[index] = true;
    }
    // Runs of droplets find their covered centres side by side; the lists are then joined in
    // the droplets' order.
    const std::size_t runs = (droplets.size() + dropletRun - 1) / dropletRun;
    std::vector<std::vector<std::uint32_t>> coveredInRun(runs);
    std::vector<std::size_t> coveredCount(droplets.size());
    m_centreOf.resize(droplets.size());
    LibImageProcessing::parallelFor(runs, [&](std::size_t run) {
        std::vector<std::uint32_t>& covered = coveredInRun[run];
        const std::size_t end = std::min(droplets.size(), (run + 1) * dropletRun);
        for (std::size_t i = run * dropletRun; i < end; ++i) {
            const Droplet& droplet = droplets[i];
            m_centreOf[i] = slotOf(pixelIndex(droplet.center()));
            const std::size_t before = covered.size();
            for (const auto& p : droplet.pixels) {
                if (p.x() < mapSize.x() && p.y() < mapSize.y() && isCentre[pixelIndex(p)]) {
                    covered.push_back(static_cast<std::uint32_t>(slotOf(pixelIndex(p))));
                }
            }
            coveredCount[i] = covered.size() - before;
        }
    });
    m_coverStart.reserve(droplets.size() + 1);
    std::size_t total = 0;
    for (const std::size_t count : coveredCount) {
        m_coverStart.push_back(total);
        total += count;
    }
    m_coverStart.push_back(total);
    m_covered.reserve(total);
    for (const auto& covered : coveredInRun) {
        m_covered.insert(m_covered.end(), covered.begin(), covered.end());
    }
}

CentrePixels::PaintedMap CentrePixels::emptyMap() const
{
    return PaintedMap(m_centreCount, 0.0F);
}

void CentrePixels::paint(PaintedMap& map, std::size_t droplet, double value) const
{
    VEXOR_EXPECTS(map.size() == m_centreCount && droplet + 1 < m_coverStart.size());
    const auto stored = static_cast<float>(value);
    for (std::size_t k = m_coverStart[droplet]; k < m_coverStart[droplet + 1]; ++k) {
        map[m_covered[k]] = stored;
    }
}

CentreValues CentrePixels::atCentres(const PaintedMap& map) const
{
    VEXOR_EXPECTS(map.size() == m_centreCount);
    CentreValues values;
    values.reserve(m_centreOf.size());
    for (const std::size_t slot : m_centreOf) {
        values.push_back(map[slot]);
    }
    return values;
}

} // namespace Vostra::LibOrvid::Analysis::Steps
