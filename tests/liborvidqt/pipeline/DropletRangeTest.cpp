// Walking the processed droplets of several chambers as one sequence.

#include "PipelineTestSupport.h"
#include "liborvidqt/pipeline/MultiChamberDropletIterator.h"

#include <gtest/gtest.h>

using namespace Vostra;
using namespace Vostra::LibOrvidQt::Data;
using Vostra::PipelineTests::chamberOf;
using Vostra::PipelineTests::droplet;

namespace {

// Chambers 0, 1, 2 with 2, 0 and 3 droplets; channel 0 holds 10 * chamber + droplet number.
struct TwoEmptyThree {
    // The droplet value uses chambers.size() before the chamber is pushed, so it is the number of
    // the chamber being built: chamber 2 gets 20, 21, 22. Each chamber is held by a unique_ptr, so
    // the reference handed to addChamber stays good when the vector grows.
    TwoEmptyThree()
    {
        for (const std::uint64_t count : {2, 0, 3}) {
            std::vector<LibOrvid::Droplet> droplets;
            for (std::uint64_t number = 0; number < count; ++number) {
                droplets.push_back(droplet(0, 0, {10 * chambers.size() + number, 0, 0}));
            }
            chambers.push_back(chamberOf(std::move(droplets)));
            pipelines.addChamber(*chambers.back());
        }
    }

    std::vector<std::unique_ptr<Chamber>> chambers;
    // Declared after the chambers, so it is destroyed before them.
    DropletPipelines pipelines;
};

std::vector<std::uint64_t> walk(const MultiChamberDropletRange& range)
{
    std::vector<std::uint64_t> values;
    for (const auto& processed : range) {
        values.push_back(processed.fluorescence.at(0));
    }
    return values;
}

} // namespace

TEST(DropletRange, WalksTheListedChambersInListOrderSkippingEmptyOnes)
{
    TwoEmptyThree fixture;
    struct Case {
        std::vector<std::size_t> chambers;
        std::vector<std::uint64_t> values;
    };
    // The order of the list decides the order of the walk, not the chamber number: {2, 1, 0}
    // starts at 20. {1, 1} names the empty chamber twice and still gives nothing.
    const std::vector<Case> cases = {
        {{0, 1, 2}, {0, 1, 20, 21, 22}},
        {{1, 2}, {20, 21, 22}},
        {{1}, {}},
        {{2, 1, 0}, {20, 21, 22, 0, 1}},
        {{0, 1}, {0, 1}},
        {{1, 1}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const auto range = makeMultiChamberDropletRange(fixture.pipelines.buffers(), c.chambers);
        EXPECT_EQ(walk(range), c.values);
        EXPECT_EQ(range.size(), c.values.size());
        // std::distance steps through the iterators, so the size is checked against a real walk.
        EXPECT_EQ(static_cast<std::size_t>(std::distance(range.begin(), range.end())), c.values.size());
        // With {1} or {1, 1}, begin() must already have passed the empty chambers to equal end().
        EXPECT_EQ(range.begin() == range.end(), c.values.empty());
    }
    const auto single = makeChamberDropletRange(fixture.pipelines.buffers(), 2);
    EXPECT_EQ(walk(single), (std::vector<std::uint64_t>{20, 21, 22}));
    // chamber() reports the chamber number, 2, not its place in the one-element list, which would
    // be 0.
    EXPECT_EQ(single.begin().chamber(), 2u);
    EXPECT_EQ(walk(makeAllChambersDropletRange(fixture.pipelines.buffers())),
              (std::vector<std::uint64_t>{0, 1, 20, 21, 22}));
}

TEST(DropletRange, RangesOverDifferentBufferListsNeverCompareEqual)
{
    TwoEmptyThree fixture;
    const auto first = makeMultiChamberDropletRange(fixture.pipelines.buffers(), {0, 2});
    fixture.pipelines.enableUpdates(); // publishes a new list
    const auto second = makeMultiChamberDropletRange(fixture.pipelines.buffers(), {0, 2});
    EXPECT_NE(first.begin(), second.begin());
    EXPECT_NE(first.end(), second.end());
    // Only the identity of the list differs; the droplets are the same.
    EXPECT_EQ(walk(first), walk(second));
}

TEST(DropletRange, KeepsItsBuffersAliveAfterTheContainerMovesOn)
{
    TwoEmptyThree fixture;
    const auto range = makeMultiChamberDropletRange(fixture.pipelines.buffers(), {0, 1, 2});
    // The fixture still owns the chambers here, so what the range must hold on to by itself is the
    // list of buffers.
    fixture.pipelines.clear();
    EXPECT_EQ(walk(range), (std::vector<std::uint64_t>{0, 1, 20, 21, 22}));
}

TEST(DropletRangeDeathTest, ChamberBeyondTheBuffersEndsTheProcess)
{
    // Qt's worker threads are running: the death test re-runs the program instead of forking.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Chambers 0 to 2 exist, so 3 is the first number out of range.
    TwoEmptyThree fixture;
    EXPECT_DEATH((void)makeMultiChamberDropletRange(fixture.pipelines.buffers(), {0, 3}), "precondition");
}
