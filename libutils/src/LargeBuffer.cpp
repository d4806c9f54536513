#include "libutils/LargeBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace Vostra::LibUtils {

namespace {

std::size_t pageBytes()
{
    static const std::size_t bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

std::uintptr_t roundUp(std::uintptr_t value, std::size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// Whole huge pages: the last one, were it partial, would be faulted in 4 KiB at a time (some
// hundreds of faults for a chamber image), for at most a huge page less of resident memory.
std::size_t mappingLength(std::size_t bytes)
{
    return roundUp(bytes, kHugePageBytes);
}

// `length` bytes (a multiple of the page) on a fresh anonymous mapping that starts on a huge
// page; nullptr if none is had.
void* mapHugePageBuffer(std::size_t length)
{
    if (length > std::numeric_limits<std::size_t>::max() - 2 * kHugePageBytes) {
        return nullptr;
    }
    // The mapping starts on a page: this much more holds a huge-page-aligned start.
    const std::size_t reserved = length + kHugePageBytes - pageBytes();
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = roundUp(first, kHugePageBytes);
    const std::uintptr_t end = start + length;
    if (start > first) {
        munmap(mapped, start - first);
    }
    if (first + reserved > end) {
        munmap(reinterpret_cast<void*>(end), first + reserved - end);
    }
    auto* buffer = reinterpret_cast<void*>(start);
    // Refused where the kernel has no transparent huge pages: small pages serve as well.
    madvise(buffer, length, MADV_HUGEPAGE);
    return buffer;
}

struct Mapping {
    void* start = nullptr;
    std::size_t length = 0;
};

// The mappings lent out (by start, with their whole length, which a reused one may have
// beyond the size asked for) and those kept for reuse. All members under `mutex`.
class MappingPool {
public:
    void* take(std::size_t length)
    {
        Mapping mapping;
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            mapping = takeKept(length);
        }
        if (mapping.start && mapping.length < length) {
            mapping = grown(mapping, length);
        } else if (mapping.start && mapping.length > length) {
            mapping = trimmed(mapping, length);
        }
        if (!mapping.start) {
            mapping = {mapHugePageBuffer(length), length};
            if (!mapping.start) {
                return nullptr;
            }
        }
        try {
            const std::lock_guard<std::mutex> guard(m_mutex);
            m_lent.emplace(mapping.start, mapping.length);
        } catch (const std::bad_alloc&) {
            munmap(mapping.start, mapping.length);
            return nullptr;
        }
        return mapping.start;
    }

    void give(void* start, std::size_t askedLength)
    {
        std::vector<Mapping> released;
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            Mapping mapping{start, askedLength};
            const auto lent = m_lent.find(start);
            if (lent != m_lent.end()) {
                mapping.length = lent->second;
                m_lent.erase(lent);
            }
            if (m_scopes > 0 && mapping.length <= kLargeBufferReuseBytes) {
                released = keep(mapping);
            } else {
                released.push_back(mapping);
            }
        }
        unmap(released);
    }

    void open()
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        ++m_scopes;
    }

    void close()
    {
        std::vector<Mapping> released;
        {
            const std::lock_guard<std::mutex> guard(m_mutex);
            if (--m_scopes == 0) {
                released.swap(m_kept);
                m_keptBytes = 0;
            }
        }
        unmap(released);
    }

    std::size_t keptBytes()
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        return m_keptBytes;
    }

private:
    // The smallest kept mapping of at least `length` bytes, else the largest one (to be grown);
    // none when nothing is kept.
    Mapping takeKept(std::size_t length)
    {
        if (m_kept.empty()) {
            return {};
        }
        auto chosen = m_kept.end();
        for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept) {
            if (kept->length >= length && (chosen == m_kept.end() || kept->length < chosen->length)) {
                chosen = kept;
            }
        }
        if (chosen == m_kept.end()) {
            chosen = std::max_element(m_kept.begin(), m_kept.end(),
                                      [](const Mapping& a, const Mapping& b) { return a.length < b.length; });
        }
        const Mapping mapping = *chosen;
        m_kept.erase(chosen);
        m_keptBytes -= mapping.length;
        return mapping;
    }

    // The mapping grown to `length`, its pages kept (it may move); on failure it is unmapped
    // and none is returned.
    static Mapping grown(const Mapping& mapping, std::size_t length)
    {
        void* moved = mremap(mapping.start, mapping.length, length, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) {
            munmap(mapping.start, mapping.length);
            return {};
        }
        madvise(moved, length, MADV_HUGEPAGE);
        return {moved, length};
    }

    // The mapping cut to `length` (both whole huge pages): the pages beyond it, which the
    // request would hold unused while it lives, go back to the system.
    static Mapping trimmed(const Mapping& mapping, std::size_t length)
    {
        munmap(static_cast<char*>(mapping.start) + length, mapping.length - length);
        return {mapping.start, length};
    }

    // Keeps the mapping; returns the kept ones that no longer fit within the limit, the
    // smallest first out.
    std::vector<Mapping> keep(const Mapping& mapping)
    {
        std::vector<Mapping> released;
        try {
            m_kept.push_back(mapping);
        } catch (const std::bad_alloc&) {
            released.push_back(mapping);
            return released;
        }
        m_keptBytes += mapping.length;
        while (m_keptBytes > kLargeBufferReuseBytes) {
            const auto smallest = std::min_element(
                m_kept.begin(), m_kept.end(), [](const Mapping& a, const Mapping& b) { return a.length < b.length; });
            m_keptBytes -= smallest->length;
            released.push_back(*smallest);
            m_kept.erase(smallest);
        }
        return released;
    }

    static void unmap(const std::vector<Mapping>& mappings)
    {
        for (const Mapping& mapping : mappings) {
            munmap(mapping.start, mapping.length);
        }
    }

    std::mutex m_mutex;
    std::unordered_map<void*, std::size_t> m_lent;
    std::vector<Mapping> m_kept;
    std::size_t m_keptBytes = 0;
    int m_scopes = 0;
};

// Never destroyed: buffers may be released while the process exits.
MappingPool& pool()
{
    static MappingPool* const instance = new MappingPool();
    return *instance;
}

} // namespace

void* allocateLargeBuffer(std::size_t bytes) noexcept
{
    if (bytes < kLargeBufferBytes) {
        return std::malloc(bytes);
    }
    if (bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePageBytes) {
        return nullptr;
    }
    return pool().take(mappingLength(bytes));
}

void adviseHugePages(void* buffer, std::size_t bytes) noexcept
{
    const auto first = reinterpret_cast<std::uintptr_t>(buffer);
    if (!buffer || bytes > std::numeric_limits<std::uintptr_t>::max() - first) {
        return;
    }
    const std::uintptr_t start = roundUp(first, kHugePageBytes);
    const std::uintptr_t end = (first + bytes) / kHugePageBytes * kHugePageBytes;
    if (start < end) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}

void releaseLargeBuffer(void* buffer, std::size_t bytes) noexcept
{
    if (!buffer) {
        return;
    }
    if (bytes >= kLargeBufferBytes) {
        pool().give(buffer, mappingLength(bytes));
    } else {
        std::free(buffer);
    }
}

LargeBufferReuse::LargeBufferReuse() noexcept
{
    pool().open();
}

LargeBufferReuse::~LargeBufferReuse()
{
    pool().close();
}

std::size_t keptLargeBufferBytes() noexcept
{
    return pool().keptBytes();
}

} // namespace Vostra::LibUtils
