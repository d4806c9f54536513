#include "libutils/FreeMemory.h"

// Any C library header says which C library this is (it defines __GLIBC__ on glibc); without
// one the test below would always be false, and nothing would be returned.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace Vostra::LibUtils {

namespace {

#if defined(__GLIBC__)

// glibc reserves the heap of every thread arena as one anonymous mapping of this size, aligned
// to it: a read-write part that grows and the rest reserved without access.
constexpr std::uintptr_t arenaHeapBytes = std::uintptr_t{64} << 20;

struct ListedMapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::string permissions;
    std::string name;
};

bool readMapping(const std::string& line, ListedMapping& mapping)
{
    std::istringstream fields(line);
    std::string range;
    std::string offset;
    std::string device;
    std::string inode;
    if (!(fields >> range >> mapping.permissions >> offset >> device >> inode)) {
        return false;
    }
    std::getline(fields >> std::ws, mapping.name);
    const std::size_t dash = range.find('-');
    if (dash == std::string::npos) {
        return false;
    }
    mapping.start = std::stoull(range.substr(0, dash), nullptr, 16);
    mapping.end = std::stoull(range.substr(dash + 1), nullptr, 16);
    return true;
}

// Lets the kernel back the heap's memory with huge pages: the main heap and every thread
// arena's heap. What the trim has returned is faulted in again 2 MiB at a time when the heap
// is refilled, instead of 4 KiB at a time (a fault costs far more than clearing a page).
void adviseHugePagesForTheHeap() noexcept
{
    try {
        std::ifstream maps("/proc/self/maps");
        ListedMapping previous;
        std::uintptr_t arenaStart = 0;
        for (std::string line; std::getline(maps, line);) {
            ListedMapping mapping;
            if (!readMapping(line, mapping)) {
                continue;
            }
            if (mapping.name == "[heap]") {
                madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_HUGEPAGE);
            } else if (mapping.name.empty()) {
                // An arena's heap: its read-write start on the arena alignment, then (unless it
                // is full) its reserved rest, ending exactly one arena size further.
                if (mapping.start % arenaHeapBytes == 0 && mapping.permissions == "rw-p") {
                    arenaStart = mapping.start;
                } else if (arenaStart == 0 || previous.end != mapping.start || mapping.permissions != "---p") {
                    arenaStart = 0;
                }
                if (arenaStart != 0 && mapping.end == arenaStart + arenaHeapBytes) {
                    madvise(reinterpret_cast<void*>(arenaStart), arenaHeapBytes, MADV_HUGEPAGE);
                    arenaStart = 0;
                }
            } else {
                arenaStart = 0;
            }
            previous = mapping;
        }
    } catch (...) {
        // Only a hint: the heap works as well on small pages.
    }
}

#endif

} // namespace

void returnFreeHeapToTheSystem() noexcept
{
#if defined(__GLIBC__)
    malloc_trim(0);
    adviseHugePagesForTheHeap();
#endif
}

} // namespace Vostra::LibUtils
