#include "liborvidqt/analysis/DropletCopy.h"

#include "imageprocessing/LargeBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace Vostra::LibOrvidQt {

namespace Analysis = LibOrvid::Analysis;

namespace {

// Lets the kernel back the whole pages of a heap block with huge pages; only a hint, so a
// refusal (no transparent huge pages) changes nothing.
void adviseHugePages(void* block, std::size_t bytes) noexcept
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) / page * page;
    if (end > start) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}

void copyInto(Analysis::Droplet& copy, const Analysis::Droplet& droplet)
{
    const std::size_t bytes = droplet.pixels.size() * sizeof(LibUtils::SizePoint);
    if (bytes >= LibImageProcessing::kLargeBufferBytes) {
        // The assignment below fills this block, untouched until then: it has the capacity.
        copy.pixels.reserve(droplet.pixels.size());
        adviseHugePages(copy.pixels.data(), bytes);
    }
    copy = droplet;
}

} // namespace

Analysis::DropletContainer_t copyDroplets(const Analysis::DropletContainer_t& droplets)
{
    Analysis::DropletContainer_t copy(droplets.size());
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        copyInto(copy[i], droplets[i]);
    }
    return copy;
}

} // namespace Vostra::LibOrvidQt
