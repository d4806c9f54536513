#pragma once
// Parallel loops over positions: on Qt's global thread pool, the data model's worker pool, or,
// for work that itself runs OpenCV's parallel loops, on OpenCV's own workers.

#include "liborvidqt/pipeline/CallerSharedLoop.h"

#include <opencv2/core/utility.hpp>

#include <cstddef>
#include <exception>
#include <vector>

namespace Vostra::LibOrvidQt::DropletPipeline {

namespace Detail {

// Runs `task(position)` for every position below `count` through `loop`, which gets the count
// and a task that catches; a single position runs on the calling thread. The first exception
// (in position order) is rethrown once every task has ended.
template <class Task, class Loop> void runEveryPosition(std::size_t count, const Task& task, const Loop& loop)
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
        loop(count, guarded);
    }
    for (const auto& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

} // namespace Detail

// Every position on the calling thread and helpers on Qt's global thread pool; waits for all.
template <class Task> void forEachPositionInParallel(std::size_t count, const Task& task)
{
    Detail::runEveryPosition(count, task, [](std::size_t positions, const auto& guarded) {
        forEachPositionSharedWithPool(positions, guarded);
    });
}

// One task per position on OpenCV's workers; waits for all. OpenCV runs the parallel loops of
// the tasks themselves on the task's own thread, so the tasks and OpenCV's loops share one
// pool instead of two pools competing for the cores.
template <class Task> void forEachPositionOnOpenCvWorkers(std::size_t count, const Task& task)
{
    Detail::runEveryPosition(count, task, [](std::size_t positions, const auto& guarded) {
        const int stripes = static_cast<int>(positions);
        cv::parallel_for_(
            cv::Range(0, stripes),
            [&](const cv::Range& range) {
                for (int position = range.start; position < range.end; ++position) {
                    guarded(static_cast<std::size_t>(position));
                }
            },
            stripes);
    });
}

} // namespace Vostra::LibOrvidQt::DropletPipeline
