#include "libutils/FreeMemory.h"
#include "libutils/SanitizerHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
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

// The kernel flags ("hg": advised for huge pages) of the mapping that holds `address`; empty
// when no mapping holds it.
std::vector<std::string> flagsOfMappingHolding(const void* address)
{
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool holding = false;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "VmFlags:" && holding) {
            std::vector<std::string> flags;
            for (std::string flag; fields >> flag;) {
                flags.push_back(flag);
            }
            return flags;
        }
        const std::size_t dash = first.find('-');
        if (first.back() != ':' && dash != std::string::npos) {
            const std::uintptr_t start = std::stoull(first.substr(0, dash), nullptr, 16);
            const std::uintptr_t end = std::stoull(first.substr(dash + 1), nullptr, 16);
            holding = start <= wanted && wanted < end;
        }
    }
    return {};
}

bool advisedForHugePages(const void* address)
{
    const std::vector<std::string> flags = flagsOfMappingHolding(address);
    return std::find(flags.begin(), flags.end(), "hg") != flags.end();
}

} // namespace

// The trim is glibc's: elsewhere, and under the sanitizer's heap, there is nothing to test.
class FreeMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
#if !defined(__GLIBC__)
        GTEST_SKIP() << "the heap is returned on the GNU C library only";
#endif
#if defined(VEXOR_HEAP_IS_THE_SANITIZERS)
        GTEST_SKIP() << "the address sanitizer keeps a heap of its own";
#endif
    }
};

// What the trim returned is faulted in again when the heap fills up: on huge pages that costs
// a fault per 2 MiB instead of one per 4 KiB, in the main heap as in the heap of a thread.
TEST_F(FreeMemory, TheHeapsOfTheProcessAndOfItsThreadsAreAdvisedForHugePages)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    }
    void* mainBlock = std::malloc(1024);
    void* threadBlock = nullptr;
    std::thread([&threadBlock] { threadBlock = std::malloc(1024); }).join();
    ASSERT_NE(mainBlock, nullptr);
    ASSERT_NE(threadBlock, nullptr);
    Vostra::LibUtils::returnFreeHeapToTheSystem();
    EXPECT_TRUE(advisedForHugePages(mainBlock));
    EXPECT_TRUE(advisedForHugePages(threadBlock));
    std::free(threadBlock);
    std::free(mainBlock);
}

// Every other block of a heap filled with mid-sized blocks is freed: the free ones lie between
// blocks still in use, where free() itself never gives memory back, and only the trim can.
TEST_F(FreeMemory, FreedBlocksBetweenBlocksInUseGoBackToTheSystem)
{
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
