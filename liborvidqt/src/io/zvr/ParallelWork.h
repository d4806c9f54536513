#pragma once
// Work spread over the global thread pool.

#include <QtConcurrent/QtConcurrentMap>

#include <exception>
#include <mutex>
#include <numeric>
#include <vector>

namespace Vostra::LibOrvidQt::IO::Zvr {

// Runs `work` for every index below `count` on the global pool and waits; rethrows the first
// failure once every index has run.
template <class Work> void forEachOnAllCores(std::size_t count, Work work)
{
    std::vector<std::size_t> indexes(count);
    std::iota(indexes.begin(), indexes.end(), std::size_t{0});
    std::mutex mutex;
    std::exception_ptr failure;
    QtConcurrent::blockingMap(indexes, [&](std::size_t index) {
        try {
            work(index);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    });
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace Vostra::LibOrvidQt::IO::Zvr
