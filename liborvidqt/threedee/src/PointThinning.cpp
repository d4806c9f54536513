#include "threedee/PointThinning.h"

#include "libutils/Contract.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Vostra::ThreeDee {

namespace {

// Cell coordinates beyond this are not thinned: their products with the cell would lose
// the precision that tells two cells apart.
constexpr float thinningGridLimit = 1 << 22;

struct ThinningCellKey {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    bool operator==(const ThinningCellKey& other) const { return x == other.x && y == other.y && z == other.z; }
};

std::uint64_t thinningCellHash(const ThinningCellKey& key)
{
    std::uint64_t hash = static_cast<std::uint32_t>(key.x) * 0x9E3779B97F4A7C15ULL;
    hash ^= static_cast<std::uint32_t>(key.y) * 0xC2B2AE3D27D4EB4FULL;
    hash ^= static_cast<std::uint32_t>(key.z) * 0x165667B19E3779F9ULL;
    return hash ^ (hash >> 29);
}

// False where the point is not finite or its cell lies beyond the grid.
bool thinningCellOf(const float* point, float perCell, ThinningCellKey& key)
{
    const float x = std::floor(point[0] * perCell);
    const float y = std::floor(point[1] * perCell);
    const float z = std::floor(point[2] * perCell);
    // Written so that NaN fails too.
    if (!(std::fabs(x) < thinningGridLimit && std::fabs(y) < thinningGridLimit && std::fabs(z) < thinningGridLimit)) {
        return false;
    }
    key = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)};
    return true;
}

// An open-addressing set of cells, at most half full, grown as cells come: a dense population
// has few cells, whose table stays in the processor's cache.
class ThinningCellSet
{
public:
    // True where the cell was not in the set before.
    bool insert(const ThinningCellKey& key)
    {
        if (2 * (m_size + 1) > m_slots.size()) {
            grow();
        }
        if (place(m_slots, key)) {
            ++m_size;
            return true;
        }
        return false;
    }

private:
    struct Slot {
        ThinningCellKey key;
        bool used = false;
    };

    static bool place(std::vector<Slot>& cellSlots, const ThinningCellKey& key)
    {
        const std::size_t mask = cellSlots.size() - 1;
        for (std::size_t slot = thinningCellHash(key) & mask;; slot = (slot + 1) & mask) {
            if (!cellSlots[slot].used) {
                cellSlots[slot] = {key, true};
                return true;
            }
            if (cellSlots[slot].key == key) {
                return false;
            }
        }
    }

    void grow()
    {
        std::vector<Slot> larger(std::max<std::size_t>(1024, 2 * m_slots.size()));
        for (const auto& slot : m_slots) {
            if (slot.used) {
                place(larger, slot.key);
            }
        }
        m_slots.swap(larger);
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};

} // namespace

float thinningCellFor(float pixelsPerSceneUnit)
{
    if (!(pixelsPerSceneUnit > 0.0F) || !std::isfinite(pixelsPerSceneUnit)) {
        return 0.0F;
    }
    const float widest = 0.5F / (pixelsPerSceneUnit * std::sqrt(3.0F));
    return std::exp2(std::floor(std::log2(widest)));
}

std::vector<std::uint32_t> firstPointPerCell(const float* coordinates, std::size_t count, float cell)
{
    VEXOR_EXPECTS(count <= std::numeric_limits<std::uint32_t>::max());
    std::vector<std::uint32_t> kept;
    if (!(cell > 0.0F)) {
        kept.resize(count);
        std::iota(kept.begin(), kept.end(), 0U);
        return kept;
    }
    // Exact for a power of two, as thinningCellFor gives.
    const float perCell = 1.0F / cell;
    ThinningCellSet cells;
    for (std::size_t index = 0; index < count; ++index) {
        ThinningCellKey key;
        if (!thinningCellOf(coordinates + 3 * index, perCell, key) || cells.insert(key)) {
            kept.push_back(static_cast<std::uint32_t>(index));
        }
    }
    return kept;
}

} // namespace Vostra::ThreeDee
