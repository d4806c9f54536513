// Loops that tasks of Qt's global pool run inside tasks of that pool, on a pool of one thread
// (a machine with one core): the calling thread does the work when no thread of the pool is
// free, instead of waiting for one.
#include "liborvidqt/pipeline/CallerSharedLoop.h"
#include "testsupport/FinishedInTime.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

using Vostra::LibOrvidQt::forEachPositionSharedWithPool;

class OneThreadPool : public ::testing::Test {
protected:
    void SetUp() override { QThreadPool::globalInstance()->setMaxThreadCount(1); }
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(m_threads); }

    template <class T> static void requireFinished(const QFuture<T>& future)
    {
        Vostra::TestSupport::requireFinishedInTime(future, std::chrono::seconds(30),
                                                   "the loop waits for a thread of the pool that it holds");
    }

private:
    int m_threads = QThreadPool::globalInstance()->maxThreadCount();
};

TEST_F(OneThreadPool, LoopsInsideLoopsOfAPoolTaskVisitEveryPositionOnce)
{
    std::vector<std::atomic<int>> visits(8 * 5);
    QFuture<void> task = QtConcurrent::run([&visits] {
        forEachPositionSharedWithPool(8, [&visits](std::size_t outer) {
            forEachPositionSharedWithPool(5, [&visits, outer](std::size_t inner) { ++visits[outer * 5 + inner]; });
        });
    });
    requireFinished(task);
    for (std::size_t i = 0; i < visits.size(); ++i) {
        EXPECT_EQ(visits[i].load(), 1) << "position " << i;
    }
}

TEST_F(OneThreadPool, TheFirstFailureIsRethrownOnceEveryPositionHasEnded)
{
    std::atomic<int> ended{0};
    QFuture<bool> task = QtConcurrent::run([&ended] {
        try {
            forEachPositionSharedWithPool(6, [&ended](std::size_t position) {
                ++ended;
                if (position == 3) {
                    throw std::runtime_error("position 3");
                }
            });
        } catch (const std::runtime_error&) {
            return true;
        }
        return false;
    });
    requireFinished(task);
    EXPECT_TRUE(task.result());
    EXPECT_EQ(ended.load(), 6);
}

TEST(CallerSharedLoop, NoPositionsAndOnePositionRunOnTheCallingThread)
{
    int calls = 0;
    forEachPositionSharedWithPool(0, [&calls](std::size_t) { ++calls; });
    EXPECT_EQ(calls, 0);
    const QThread* caller = QThread::currentThread();
    const QThread* ranOn = nullptr;
    forEachPositionSharedWithPool(1, [&ranOn](std::size_t) { ranOn = QThread::currentThread(); });
    EXPECT_EQ(ranOn, caller);
}

} // namespace
