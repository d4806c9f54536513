/*
 * Checks how chambers are grouped into poolings and looked up again. createPooling returns a
 * position in the list of poolings, and poolingGroupOf finds the position for a chamber. Positions
 * are not lasting handles: removing a pooling shifts the later ones down, so callers must look
 * them up again. canPoolTogether answers beforehand whether a list is acceptable, while
 * createPooling ends the process on a bad one.
 */
#include "liborvidqt/pooling/PoolingManager.h"

#include <boost/optional/optional_io.hpp>

#include <gtest/gtest.h>

namespace {

using Vostra::LibOrvid::Index;
using Vostra::LibOrvidQt::PoolingIndex;
using Manager = Vostra::LibOrvidQt::PoolingManager<Index>;

// Reduces keys to their chamber numbers, so an Index's second argument plays no part in these
// comparisons.
std::vector<std::uint64_t> numbers(const std::vector<Index>& keys)
{
    std::vector<std::uint64_t> result;
    for (const auto& key : keys) {
        result.push_back(key.chamberNumber());
    }
    return result;
}

TEST(PoolingManager, PositionsAreDenseAndFollowRemovals)
{
    Manager manager;
    EXPECT_EQ(manager.createPooling({Index(2), Index(5)}), 0U);
    EXPECT_EQ(manager.createPooling({Index(7), Index(8)}), 1U);
    EXPECT_EQ(manager.poolingGroupOf(Index(8)), PoolingIndex{1});
    manager.removePooling(0);
    ASSERT_EQ(manager.poolingCount(), 1U);
    EXPECT_EQ(numbers(manager.poolings()[0]), (std::vector<std::uint64_t>{7, 8}));
    EXPECT_EQ(manager.poolingGroupOf(Index(7)), PoolingIndex{0});
    EXPECT_FALSE(manager.poolingGroupOf(Index(2)));
}

TEST(PoolingManager, GroupOfAChamberFollowsTheRemovalOfAnEarlierPooling)
{
    Manager manager;
    manager.createPooling({Index(1), Index(2)});
    manager.createPooling({Index(5), Index(6), Index(7)});
    EXPECT_EQ(manager.poolingGroupOf(Index(6)), PoolingIndex{1});
    EXPECT_FALSE(manager.poolingGroupOf(Index(3)));
    manager.removePooling(0);
    EXPECT_EQ(manager.poolingGroupOf(Index(6)), PoolingIndex{0});
    EXPECT_FALSE(manager.poolingGroupOf(Index(1)));
}

TEST(PoolingManager, ChambersAreComparedByNumberOnly)
{
    Manager manager;
    manager.createPooling({Index(2), Index(5)});
    EXPECT_EQ(manager.poolingGroupOf(Index(5, 3)), PoolingIndex{0});
    // The 5 here is the second argument; the chamber number is 3, which is not pooled.
    EXPECT_FALSE(manager.poolingGroupOf(Index(3, 5)));
    // Index(2, 1) is still chamber 2, already pooled.
    EXPECT_FALSE(manager.canPoolTogether({Index(2, 1), Index(9)}));
}

TEST(PoolingManager, WhichListsCanBePooled)
{
    Manager manager;
    manager.createPooling({Index(2), Index(5)});
    struct Case {
        std::vector<Index> keys;
        bool poolable;
    };
    // A list needs two different chambers, none of them pooled already. {1, 3, 1} passes because
    // the repeat is ignored; {1, 5} fails because 5 is taken.
    const Case cases[] = {
        {{}, false},
        {{Index(1)}, false},
        {{Index(1), Index(1)}, false},
        {{Index(1), Index(1, 4)}, false},
        {{Index(1), Index(3)}, true},
        {{Index(1), Index(3), Index(1)}, true},
        {{Index(1), Index(5)}, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(manager.canPoolTogether(testCase.keys), testCase.poolable) << testCase.keys.size();
    }
}

TEST(PoolingManager, ChamberListedTwiceIsHeldOnce)
{
    Manager manager;
    manager.createPooling({Index(3), Index(4), Index(3, 1), Index(6)});
    // Index(3, 1) repeats chamber 3 and is dropped; the first mention keeps its place.
    EXPECT_EQ(numbers(manager.poolings()[0]), (std::vector<std::uint64_t>{3, 4, 6}));
    EXPECT_EQ(manager.poolings()[0][0], Index(3));
}

TEST(PoolingManager, RemovingAKeyKeepsTheOrderOfTheOthers)
{
    Manager manager;
    manager.createPooling({Index(1), Index(4), Index(2), Index(9)});
    // The key matches chamber 4 by number, although its second argument differs.
    manager.removeKeyFromPooling(0, Index(4, 7));
    EXPECT_EQ(numbers(manager.poolings()[0]), (std::vector<std::uint64_t>{1, 2, 9}));
}

TEST(PoolingManagerDeathTest, MisuseEndsTheProcess)
{
    Manager manager;
    manager.createPooling({Index(2), Index(5)});
    // In order: too few chambers, the same chamber twice, a chamber already pooled, and a position
    // past the only pooling. Each statement dies in a child process, so the manager here is
    // unchanged.
    EXPECT_DEATH(manager.createPooling({Index(1)}), "precondition");
    EXPECT_DEATH(manager.createPooling({Index(1), Index(1)}), "precondition");
    EXPECT_DEATH(manager.createPooling({Index(1), Index(5)}), "precondition");
    EXPECT_DEATH(manager.removePooling(1), "precondition");
}

} // namespace
