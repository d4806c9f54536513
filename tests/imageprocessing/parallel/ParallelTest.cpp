#include "imageprocessing/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vostra::LibImageProcessing;

namespace {

// Every index of a loop, and of the loops nested in it, is called exactly once, whatever the
// count and however many workers there are.
TEST(Parallel, NestedLoopsCallEveryIndexOnce)
{
    for (const std::size_t count : {0U, 1U, 7U, 300U}) {
        std::vector<std::atomic<int>> calls(count * 13);
        parallelFor(count, [&](std::size_t i) {
            parallelForEach(13, 4, [&](std::size_t j) { ++calls[i * 13 + j]; });
        });
        int wrong = 0;
        for (const auto& c : calls) {
            wrong += c.load() == 1 ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0) << count;
    }
}

// A failing call does not stop the others; the lowest failing index's exception comes out.
TEST(Parallel, LoopRethrowsTheLowestFailureAfterEveryCall)
{
    std::atomic<int> calls{0};
    try {
        parallelFor(64, [&](std::size_t i) {
            ++calls;
            if (i == 41 || i == 17 || i == 63) {
                throw std::runtime_error(std::to_string(i));
            }
        });
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "17");
    }
    EXPECT_EQ(calls.load(), 64);
}

// The task beside runs once, its own loops included, whether the caller waits for it or leaves
// the destructor to wait; what it threw comes out of wait().
TEST(Parallel, BesideTaskRunsOnceAndHandsOverItsFailure)
{
    std::atomic<int> runs{0};
    std::vector<int> written(100, 0);
    {
        BesideTask task([&] {
            ++runs;
            parallelFor(written.size(), [&](std::size_t i) { written[i] = static_cast<int>(i); });
        });
        parallelFor(50, [&](std::size_t) {});
        task.wait();
        EXPECT_EQ(written[99], 99);
        task.wait();
    }
    {
        const BesideTask task([&] { ++runs; });
    }
    EXPECT_EQ(runs.load(), 2);

    BesideTask failing([] { throw std::invalid_argument("beside"); });
    EXPECT_THROW(failing.wait(), std::invalid_argument);
    EXPECT_NO_THROW(failing.wait());
}

} // namespace
