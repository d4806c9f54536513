#pragma once
// Independent pieces of the analysis run side by side on the process' one worker pool: the
// TBB pool that OpenCV's parallel loops use too. Pieces may run pieces of their own side by
// side, and a thread waiting for its pieces only takes up pieces of the same loop, so it
// never finds itself inside an unrelated long task. On one core (or under taskset with one)
// the pieces run one after the other on the calling thread.
//
// OpenCV runs its own parallel loops one at a time: a loop started while another one runs
// anywhere in the process runs on its caller's thread alone. The analysis' own loops go
// through these functions, which nest, instead of cv::parallel_for_.

#include <cstddef>
#include <functional>
#include <memory>

namespace Vostra::LibImageProcessing {

// Limits the pool to `workers` threads (at least 1) for the rest of the process; a later call
// replaces the limit.
void setWorkerCount(std::size_t workers);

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

// Calls task(begin, end) for the bands [begin, end) of `band` consecutive indices (the last
// one shorter) that cover [0, count), side by side.
template <class Task> void parallelForBands(std::size_t count, std::size_t band, Task&& task)
{
    parallelFor((count + band - 1) / band, [&](std::size_t part) {
        const std::size_t begin = part * band;
        task(begin, count - begin < band ? count : begin + band);
    });
}

// A task started on the pool beside the caller's own work. wait() returns once it has run,
// on a free worker or, when none took it up, on the caller, and rethrows what it threw. The
// task must not outlive what it reads: the destructor waits for it too. Wait outside the
// tasks of parallelFor: a thread waiting there takes up tasks of that loop only, so on one
// thread the task beside would never run.
class BesideTask {
public:
    explicit BesideTask(std::function<void()> task);
    ~BesideTask();
    BesideTask(const BesideTask&) = delete;
    BesideTask& operator=(const BesideTask&) = delete;

    void wait();

private:
    struct Running;
    std::unique_ptr<Running> m_running;
};

} // namespace Vostra::LibImageProcessing
