#pragma once
// A loop over positions that the calling thread shares with helpers on Qt's global thread
// pool, safe to run from a task of that pool.

#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace Vostra::LibOrvidQt {

// Runs work(position) once for every position below `count` and returns when all have ended.
// The calling thread takes positions itself, beside helpers queued on Qt's global thread pool;
// helpers the pool has not started by the time every position is taken are taken back from
// its queue. So a task of the pool that loops never waits for a thread of the pool: with one
// or two cores (a pool of one or two threads) waiting would hold the only threads the
// helpers could run on. The first exception a position throws is rethrown once all have ended.
template <class Work> void forEachPositionSharedWithPool(std::size_t count, const Work& work)
{
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto takePositions = [&] {
        for (std::size_t position = next++; position < count; position = next++) {
            try {
                work(position);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };

    class Helper : public QRunnable {
    public:
        Helper(const decltype(takePositions)& take, QSemaphore& ended) : m_take(take), m_ended(ended)
        {
            setAutoDelete(false);
        }
        void run() override
        {
            m_take();
            m_ended.release();
        }

    private:
        const decltype(takePositions)& m_take;
        QSemaphore& m_ended;
    };

    QThreadPool* pool = QThreadPool::globalInstance();
    const std::size_t helperCount =
        count < 2 ? 0 : std::min<std::size_t>(count - 1, static_cast<std::size_t>(std::max(1, pool->maxThreadCount())));
    QSemaphore ended;
    std::vector<std::unique_ptr<Helper>> helpers;
    helpers.reserve(helperCount);
    for (std::size_t i = 0; i < helperCount; ++i) {
        helpers.push_back(std::make_unique<Helper>(takePositions, ended));
        pool->start(helpers.back().get());
    }
    takePositions();
    int started = 0;
    for (const auto& helper : helpers) {
        if (!pool->tryTake(helper.get())) {
            ++started;
        }
    }
    ended.acquire(started);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace Vostra::LibOrvidQt
