#include "pipeline/BufferRecycler.h"

#include <algorithm>
#include <utility>

namespace Vostra::LibOrvidQt::DropletPipeline {

namespace {

bool smaller(const ReleasedStorage& a, const ReleasedStorage& b)
{
    return a.droplets.capacity() < b.droplets.capacity();
}

} // namespace

void BufferRecycler::setLimit(std::size_t limit)
{
    std::vector<ReleasedStorage> dropped;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_limit = limit;
        // `give`, which may run where a buffer is destroyed, then never allocates.
        m_kept.reserve(m_limit);
        if (m_kept.size() > m_limit) {
            std::sort(m_kept.begin(), m_kept.end(), [](const auto& a, const auto& b) { return smaller(b, a); });
            const auto firstDropped = m_kept.begin() + static_cast<std::ptrdiff_t>(m_limit);
            dropped.assign(std::make_move_iterator(firstDropped), std::make_move_iterator(m_kept.end()));
            m_kept.erase(firstDropped, m_kept.end());
        }
    }
    // The memory goes back outside the lock.
}

std::vector<ReleasedStorage>::iterator BufferRecycler::roomiest(std::size_t count)
{
    auto chosen = std::max_element(m_kept.begin(), m_kept.end(), smaller);
    for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept) {
        if (kept->droplets.capacity() >= count && kept->droplets.capacity() < chosen->droplets.capacity()) {
            chosen = kept;
        }
    }
    return chosen;
}

DropletStorage BufferRecycler::take(std::size_t count)
{
    DropletStorage storage;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_kept.empty()) {
            return storage;
        }
        const auto chosen = roomiest(count);
        storage = std::move(chosen->droplets);
        m_kept.erase(chosen);
    }
    storage.clear();
    return storage;
}

ReleasedStorage BufferRecycler::takeHolding(std::uint64_t valuesGeneration, std::size_t count)
{
    if (valuesGeneration != 0) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = std::find_if(m_kept.begin(), m_kept.end(), [valuesGeneration](const ReleasedStorage& kept) {
            return kept.valuesGeneration == valuesGeneration;
        });
        if (found != m_kept.end()) {
            ReleasedStorage storage = std::move(*found);
            m_kept.erase(found);
            return storage;
        }
    }
    return {take(count), 0};
}

void BufferRecycler::give(ReleasedStorage storage)
{
    if (storage.droplets.capacity() == 0) {
        return;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_kept.size() < m_limit) {
        m_kept.push_back(std::move(storage));
        return;
    }
    const auto smallest = std::min_element(m_kept.begin(), m_kept.end(), smaller);
    if (smallest != m_kept.end() && smaller(*smallest, storage)) {
        // The smaller one leaves with `storage` when the function returns, after the lock.
        std::swap(*smallest, storage);
    }
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
