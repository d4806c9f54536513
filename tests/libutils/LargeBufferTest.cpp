// The reuse of released large buffers while a LargeBufferReuse lives.

#include "libutils/LargeBuffer.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace Vostra::LibUtils;

constexpr std::size_t MiB = std::size_t{1} << 20;

void* filled(std::size_t bytes, unsigned char value)
{
    void* buffer = allocateLargeBuffer(bytes);
    EXPECT_NE(buffer, nullptr);
    std::memset(buffer, value, bytes);
    return buffer;
}

// Buffers of these sizes, each filled with its own value, all held at once and then released
// (kept, within a reuse); their addresses in order.
std::vector<void*> keptBuffers(const std::vector<std::pair<std::size_t, unsigned char>>& buffers)
{
    std::vector<void*> addresses;
    for (const auto& [bytes, value] : buffers) {
        addresses.push_back(filled(bytes, value));
    }
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        releaseLargeBuffer(addresses[i], buffers[i].first);
    }
    return addresses;
}

// Whether every page of [start, start + bytes) is mapped: mincore refuses an unmapped page.
bool isMapped(void* start, std::size_t bytes)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((bytes + page - 1) / page);
    return mincore(start, bytes, resident.data()) == 0;
}

TEST(LargeBufferReuse, releasedBuffersAreKeptOnlyWhileAReuseLivesAndGoBackWithTheLastOne)
{
    releaseLargeBuffer(filled(8 * MiB, 1), 8 * MiB);
    EXPECT_EQ(keptLargeBufferBytes(), 0u);
    {
        const LargeBufferReuse outer;
        {
            const LargeBufferReuse inner;
            releaseLargeBuffer(filled(8 * MiB, 1), 8 * MiB);
            // Below the size of a mapping of its own: the heap's.
            releaseLargeBuffer(filled(kLargeBufferBytes - 1, 1), kLargeBufferBytes - 1);
            EXPECT_EQ(keptLargeBufferBytes(), 8 * MiB);
        }
        EXPECT_EQ(keptLargeBufferBytes(), 8 * MiB);
    }
    EXPECT_EQ(keptLargeBufferBytes(), 0u);
}

TEST(LargeBufferReuse, aRequestTakesTheSmallestKeptBufferThatHoldsItWithItsContent)
{
    const LargeBufferReuse reuse;
    const auto kept = keptBuffers({{16 * MiB, 7}, {8 * MiB, 9}});
    void* const large = kept[0];
    void* const small = kept[1];

    void* taken = allocateLargeBuffer(6 * MiB);
    EXPECT_EQ(taken, small);
    // Not cleared: a reused buffer holds what its last user wrote.
    EXPECT_EQ(static_cast<unsigned char*>(taken)[6 * MiB - 1], 9);
    EXPECT_EQ(keptLargeBufferBytes(), 16 * MiB);
    // Cut to what was asked for: the rest of the mapping went back to the system.
    EXPECT_TRUE(isMapped(taken, 6 * MiB));
    EXPECT_FALSE(isMapped(static_cast<unsigned char*>(taken) + 6 * MiB, 2 * MiB));
    releaseLargeBuffer(taken, 6 * MiB);
    EXPECT_EQ(keptLargeBufferBytes(), 22 * MiB);
    EXPECT_EQ(allocateLargeBuffer(12 * MiB), large);
    releaseLargeBuffer(large, 12 * MiB);
}

TEST(LargeBufferReuse, aReusedBufferIsCutToTheWholeHugePagesOfItsRequest)
{
    const LargeBufferReuse reuse;
    auto* const kept = static_cast<unsigned char*>(keptBuffers({{30 * MiB, 6}}).front());

    // 26 MiB and a byte need fourteen huge pages: 28 MiB of the 30 stay.
    auto* taken = static_cast<unsigned char*>(allocateLargeBuffer(26 * MiB + 1));
    ASSERT_EQ(taken, kept);
    EXPECT_EQ(keptLargeBufferBytes(), 0u);
    EXPECT_EQ(taken[26 * MiB], 6);
    EXPECT_TRUE(isMapped(taken, 28 * MiB));
    EXPECT_FALSE(isMapped(taken + 28 * MiB, 2 * MiB));
    releaseLargeBuffer(taken, 26 * MiB + 1);
    EXPECT_EQ(keptLargeBufferBytes(), 28 * MiB);
    // A request of exactly the kept length takes it whole.
    taken = static_cast<unsigned char*>(allocateLargeBuffer(28 * MiB));
    EXPECT_EQ(taken, kept);
    EXPECT_TRUE(isMapped(taken, 28 * MiB));
    releaseLargeBuffer(taken, 28 * MiB);
}

TEST(LargeBufferReuse, aLargerRequestGrowsTheLargestKeptBufferKeepingItsPages)
{
    const LargeBufferReuse reuse;
    keptBuffers({{5 * MiB, 3}, {8 * MiB, 4}});

    auto* grown = static_cast<unsigned char*>(allocateLargeBuffer(20 * MiB));
    ASSERT_NE(grown, nullptr);
    // A mapping is whole huge pages: the 5 MiB buffer's is 6 MiB.
    EXPECT_EQ(keptLargeBufferBytes(), 6 * MiB);
    EXPECT_EQ(grown[0], 4);
    EXPECT_EQ(grown[8 * MiB - 1], 4);
    std::memset(grown, 5, 20 * MiB);
    releaseLargeBuffer(grown, 20 * MiB);
    EXPECT_EQ(keptLargeBufferBytes(), 26 * MiB);
}

TEST(LargeBufferReuse, atMostTheLimitIsKeptAndTheSmallestGoFirst)
{
    const LargeBufferReuse reuse;
    const std::size_t size = kLargeBufferReuseBytes / 4;
    std::vector<void*> buffers;
    for (int i = 0; i < 4; ++i) {
        buffers.push_back(filled(size, 1));
    }
    void* smaller = filled(6 * MiB, 2);
    releaseLargeBuffer(smaller, 6 * MiB);
    for (void* buffer : buffers) {
        releaseLargeBuffer(buffer, size);
    }
    EXPECT_EQ(keptLargeBufferBytes(), kLargeBufferReuseBytes);
    // The smallest went back to the system: a request it would have held takes one of the others.
    void* taken = allocateLargeBuffer(6 * MiB);
    EXPECT_NE(taken, smaller);
    EXPECT_EQ(keptLargeBufferBytes(), kLargeBufferReuseBytes - size);
    releaseLargeBuffer(taken, 6 * MiB);
}

} // namespace
