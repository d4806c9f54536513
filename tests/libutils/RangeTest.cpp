#include "libutils/Range.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

using Vostra::LibUtils::Range;

namespace {

template <class T>
std::vector<T> walk(Range<T>& range)
{
    std::vector<T> values;
    for (const T value : range) {
        values.push_back(value);
    }
    return values;
}

} // namespace

TEST(Range, deliversFirstToOneBeforeLast)
{
    Range<int> empty(3, 3);
    EXPECT_EQ(walk(empty), std::vector<int>{});
    Range<int> four(0, 4);
    EXPECT_EQ(walk(four), (std::vector<int>{0, 1, 2, 3}));
    Range<int> negative(-2, 1);
    EXPECT_EQ(walk(negative), (std::vector<int>{-2, -1, 0}));
    Range<std::size_t> sizes(5, 7);
    EXPECT_EQ(walk(sizes), (std::vector<std::size_t>{5, 6}));
}

TEST(Range, refusesToCountDown)
{
    try {
        Range<int>(5, 2);
        FAIL() << "a descending range was built";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot count down ");
    }
    EXPECT_THROW(Range<std::size_t>(1, 0), std::runtime_error);
}

TEST(Range, isWalkedOnce)
{
    Range<int> range(0, 3);
    EXPECT_EQ(walk(range).size(), 3u);
    EXPECT_EQ(walk(range), std::vector<int>{});
    EXPECT_TRUE(range.begin() == range.end());
}

TEST(Range, iteratorsCompareByTheirRangeAndRefuseToPassTheEnd)
{
    Range<int> range(0, 1);
    Range<int> other(0, 1);
    auto it = range.begin();
    EXPECT_TRUE(it == range.begin());
    EXPECT_TRUE(it != other.begin());
    EXPECT_TRUE(it != range.end());
    EXPECT_EQ(*it, 0);
    ++it;
    EXPECT_TRUE(it == range.end());
    EXPECT_TRUE(range.end() == other.end());
    try {
        ++it;
        FAIL() << "the end iterator was incremented";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Increment a past-the-end iterator");
    }
}
