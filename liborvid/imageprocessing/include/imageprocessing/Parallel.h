#pragma once
// Independent pieces of the analysis run side by side on the process' one worker pool: the
// TBB pool behind OpenCV's parallel loops. OpenCV's own operations inside a piece share that
// pool, so nesting never starts more workers than the machine has cores; on one core (or
// under taskset with one) the pieces run one after the other on the calling thread.

#include <cstddef>
#include <functional>

namespace Vostra::LibImageProcessing {

// Calls task(i) for every i in [0, count), concurrently where workers are free, and returns
// when all calls have returned. If calls throw, the exception of the lowest i is rethrown.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& task);

// Calls task(i) for every i in [0, count), in runs of `run` consecutive indices that run side
// by side; within a run the indices come in order.
template <class Task> void parallelForEach(std::size_t count, std::size_t run, Task&& task)
{
    parallelFor((count + run - 1) / run, [&](std::size_t part) {
        const std::size_t end = count - part * run < run ? count : (part + 1) * run;
        for (std::size_t i = part * run; i < end; ++i) {
            task(i);
        }
    });
}

} // namespace Vostra::LibImageProcessing
