/*
 * Checks when delayed calls run, that waiting ones occupy no pool thread, and that destroying the
 * `DelayedCalls` object cancels pending calls but waits for a running one. Inner scopes fix the
 * moment of destruction, while the returned tasks outlive it and show the outcome.
 */
#include "libelectronicrecords/DelayedCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Vostra::LibElectronicRecords::DelayedCalls;

TEST(DelayedCalls, ANullDelayCallsTheFunctionAtOnce)
{
    DelayedCalls calls;
    std::atomic<bool> called{false};
    calls.runIn(0s, [&called] { called = true; }).wait();
    EXPECT_TRUE(called);
}

TEST(DelayedCalls, WaitsForTheDelayOnTheSteadyClock)
{
    DelayedCalls calls;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point calledAt;
    calls.runIn(1s, [&calledAt] { calledAt = std::chrono::steady_clock::now(); }).get();
    EXPECT_GE(calledAt - start, 1s);
}

TEST(DelayedCalls, PendingDelaysHoldNoPoolThreadAndAreCanceledWithTheirOwner)
{
    std::atomic<int> called{0};
    std::vector<pplx::task<void>> pending;
    {
        DelayedCalls calls;
        // Far more than the task pool has threads.
        for (int i = 0; i < 200; ++i) {
            pending.push_back(calls.runIn(3600s, [&called] { ++called; }));
        }
        // Were each of the 200 delays blocking a pool thread, this task would find none free to
        // run on.
        auto other = pplx::create_task([] { return 7; });
        ASSERT_EQ(std::async(std::launch::async, [&other] { return other.get(); }).wait_for(5s),
                  std::future_status::ready);
    }
    for (auto& task : pending) {
        // `wait()` reports a cancellation as a status, where `get()` would throw.
        EXPECT_EQ(task.wait(), pplx::canceled);
    }
    EXPECT_EQ(called, 0);
}

TEST(DelayedCalls, TheOwnerWaitsForACallThatIsRunning)
{
    std::promise<void> started;
    std::atomic<bool> finished{false};
    pplx::task<void> running;
    {
        DelayedCalls calls;
        running = calls.runIn(0s, [&] {
            started.set_value();
            std::this_thread::sleep_for(100ms);
            finished = true;
        });
        // Without this wait the scope could end before the call has started, and the test would
        // not reach the case of a running call.
        started.get_future().wait();
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(running.wait(), pplx::completed);
}

TEST(DelayedCalls, ACallMadeFromARunningCallIsCanceledWhenTheOwnerGoes)
{
    std::promise<pplx::task<void>> next;
    std::atomic<int> called{0};
    {
        DelayedCalls calls;
        calls
            .runIn(0s,
                   [&] {
                       ++called;
                       // The promise carries the inner task out of the scope, so its state can be
                       // read after `calls` is gone.
                       next.set_value(calls.runIn(3600s, [&called] { ++called; }));
                   })
            .wait();
    }
    EXPECT_EQ(next.get_future().get().wait(), pplx::canceled);
    EXPECT_EQ(called, 1);
}

} // namespace
