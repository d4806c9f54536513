#include "imageprocessing/Parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace Vostra::LibImageProcessing {

void setWorkerCount(std::size_t workers)
{
    static std::mutex mutex;
    // Kept to the end of the process, never destroyed during its exit while TBB shuts down.
    static tbb::global_control* limit = nullptr;
    const std::lock_guard<std::mutex> lock(mutex);
    delete limit;
    limit = new tbb::global_control(tbb::global_control::max_allowed_parallelism, std::max<std::size_t>(workers, 1));
}

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& task)
{
    if (count == 0) {
        return;
    }
    // Each call keeps its own exception: none escapes into the pool.
    std::vector<std::exception_ptr> failures(count);
    tbb::this_task_arena::isolate([&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              for (std::size_t index = range.begin(); index < range.end(); ++index) {
                                  try {
                                      task(index);
                                  } catch (...) {
                                      failures[index] = std::current_exception();
                                  }
                              }
                          });
    });
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

struct BesideTask::Running {
    tbb::task_group group;
    std::exception_ptr failure;
};

BesideTask::BesideTask(std::function<void()> task) : m_running(std::make_unique<Running>())
{
    Running& running = *m_running;
    running.group.run([&running, task = std::move(task)] {
        try {
            task();
        } catch (...) {
            running.failure = std::current_exception();
        }
    });
}

BesideTask::~BesideTask()
{
    if (m_running) {
        m_running->group.wait();
    }
}

void BesideTask::wait()
{
    if (!m_running) {
        return;
    }
    m_running->group.wait();
    const std::exception_ptr failure = std::move(m_running->failure);
    m_running.reset();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace Vostra::LibImageProcessing
