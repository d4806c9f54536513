#include "pipeline/BufferRecycler.h"

#include <algorithm>
#include <utility>

namespace Vostra::LibOrvidQt::DropletPipeline {

namespace {

bool smaller(const DropletStorage& a, const DropletStorage& b)
{
    return a.capacity() < b.capacity();
}

} // namespace

void BufferRecycler::setLimit(std::size_t limit)
{
    std::vector<DropletStorage> dropped;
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

DropletStorage BufferRecycler::take(std::size_t count)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_kept.empty()) {
        return {};
    }
    auto chosen = std::max_element(m_kept.begin(), m_kept.end(), smaller);
    for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept) {
        if (kept->capacity() >= count && kept->capacity() < chosen->capacity()) {
            chosen = kept;
        }
    }
    DropletStorage storage = std::move(*chosen);
    m_kept.erase(chosen);
    return storage;
}

void BufferRecycler::give(DropletStorage storage)
{
    storage.clear();
    if (storage.capacity() == 0) {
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
