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

} // namespace Vostra::LibImageProcessing
