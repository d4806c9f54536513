#include "libutils/FreeMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

// Every other block of a heap filled with mid-sized blocks is freed: the free ones lie between
// blocks still in use, where free() itself never gives memory back, and only the trim can.
TEST(FreeMemory, FreedBlocksBetweenBlocksInUseGoBackToTheSystem)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the heap is returned on the GNU C library only";
#endif
    constexpr std::size_t blockBytes = 32 * 1024; // far below the heap's mapping threshold
    constexpr std::size_t blockCount = 2048;      // 64 MiB
    std::vector<char*> blocks;
    for (std::size_t i = 0; i < blockCount; ++i) {
        auto* block = static_cast<char*>(std::malloc(blockBytes));
        ASSERT_NE(block, nullptr);
        std::memset(block, static_cast<int>(i % 251) + 1, blockBytes);
        blocks.push_back(block);
    }
    long kept = 0;
    for (std::size_t i = 0; i < blockCount; i += 2) {
        kept += static_cast<unsigned char>(blocks[i + 1][blockBytes - 1]);
        std::free(blocks[i]);
        blocks[i] = nullptr;
    }
    const double before = residentMiB();
    Vostra::LibUtils::returnFreeHeapToTheSystem();
    const double after = residentMiB();
    // 32 MiB were freed; each free block keeps the page that holds its header.
    EXPECT_GT(before - after, 16.0) << "resident " << before << " MiB before, " << after << " MiB after";
    for (char* block : blocks) {
        std::free(block);
    }
    EXPECT_GT(kept, 0);
}
