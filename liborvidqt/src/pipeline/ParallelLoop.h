#pragma once
// One task per position on Qt's global thread pool, the process's only worker pool.

#include <QtConcurrent/QtConcurrentMap>

#include <cstddef>
#include <exception>
#include <numeric>
#include <vector>

namespace Vostra::LibOrvidQt::DropletPipeline {

// Runs `task(position)` for every position below `count` and waits for all; a single position
// runs on the calling thread. The first exception (in position order) is rethrown once every
// task has ended.
template <class Task> void forEachPositionInParallel(std::size_t count, const Task& task)
{
    std::vector<std::exception_ptr> failures(count);
    const auto guarded = [&](std::size_t position) {
        try {
            task(position);
        } catch (...) {
            failures[position] = std::current_exception();
        }
    };
    if (count == 1) {
        guarded(0);
    } else if (count > 1) {
        std::vector<std::size_t> positions(count);
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        QtConcurrent::blockingMap(positions, guarded);
    }
    for (const auto& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
