#pragma once
// Working memory handed from part to part of a flood split over the worker threads: one
// memory for each worker at work, kept for the next part it takes up.

#include <memory>
#include <mutex>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

template <class Memory> class WorkerMemories {
public:
    std::unique_ptr<Memory> take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.empty()) {
            return std::make_unique<Memory>();
        }
        std::unique_ptr<Memory> memory = std::move(m_free.back());
        m_free.pop_back();
        return memory;
    }

    void give(std::unique_ptr<Memory> memory)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(std::move(memory));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Memory>> m_free;
};

} // namespace Vostra::LibOrvid::Analysis::Maxima
