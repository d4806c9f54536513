#include "imageprocessing/LargeImageAllocator.h"

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h> // CV_AUTOSTEP, the step that callers leave to the allocator

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

namespace Vostra::LibImageProcessing {

namespace {

// allocatorFlags_ of a buffer that is a mapping of its own.
constexpr int kOwnMapping = 1;

std::size_t pageBytes()
{
    static const std::size_t bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return bytes;
}

std::uintptr_t roundUp(std::uintptr_t value, std::size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

std::size_t mappingLength(std::size_t bytes)
{
    return roundUp(bytes, pageBytes());
}

// `bytes` (at least one page) on a fresh anonymous mapping that starts on a huge page.
uchar* mapHugePageBuffer(std::size_t bytes)
{
    if (bytes > std::numeric_limits<std::size_t>::max() - 2 * LargeImageAllocator::kHugePageBytes) {
        CV_Error_(cv::Error::StsNoMem, ("Failed to allocate %zu bytes", bytes));
    }
    const std::size_t length = mappingLength(bytes);
    // The mapping starts on a page: this much more holds a huge-page-aligned start.
    const std::size_t reserved = length + LargeImageAllocator::kHugePageBytes - pageBytes();
    void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        CV_Error_(cv::Error::StsNoMem, ("Failed to allocate %zu bytes", bytes));
    }
    const auto first = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = roundUp(first, LargeImageAllocator::kHugePageBytes);
    const std::uintptr_t end = start + length;
    if (start > first) {
        munmap(mapped, start - first);
    }
    if (first + reserved > end) {
        munmap(reinterpret_cast<void*>(end), first + reserved - end);
    }
    auto* buffer = reinterpret_cast<uchar*>(start);
    // Refused where the kernel has no transparent huge pages: small pages serve as well.
    madvise(buffer, length, MADV_HUGEPAGE);
    return buffer;
}

} // namespace

cv::UMatData* LargeImageAllocator::allocate(int dims, const int* sizes, int type, void* data, size_t* step,
                                            cv::AccessFlag, cv::UMatUsageFlags) const
{
    std::size_t total = CV_ELEM_SIZE(type);
    for (int i = dims - 1; i >= 0; --i) {
        if (step) {
            if (data && step[i] != CV_AUTOSTEP) {
                CV_Assert(total <= step[i]);
                total = step[i];
            } else {
                step[i] = total;
            }
        }
        const auto size = static_cast<std::size_t>(sizes[i]);
        CV_Assert(sizes[i] >= 0 && (size == 0 || total <= std::numeric_limits<std::size_t>::max() / size));
        total *= size;
    }
    std::unique_ptr<cv::UMatData> u(new cv::UMatData(this));
    if (data) {
        u->data = u->origdata = static_cast<uchar*>(data);
        u->flags |= cv::UMatData::USER_ALLOCATED;
    } else if (total >= kLargeBufferBytes) {
        u->data = u->origdata = mapHugePageBuffer(total);
        u->allocatorFlags_ = kOwnMapping;
    } else {
        u->data = u->origdata = static_cast<uchar*>(cv::fastMalloc(total));
    }
    u->size = total;
    return u.release();
}

bool LargeImageAllocator::allocate(cv::UMatData* data, cv::AccessFlag, cv::UMatUsageFlags) const
{
    return data != nullptr;
}

void LargeImageAllocator::deallocate(cv::UMatData* data) const
{
    if (!data) {
        return;
    }
    CV_Assert(data->urefcount == 0);
    CV_Assert(data->refcount == 0);
    if (!(data->flags & cv::UMatData::USER_ALLOCATED)) {
        if (data->allocatorFlags_ & kOwnMapping) {
            munmap(data->origdata, mappingLength(data->size));
        } else {
            cv::fastFree(data->origdata);
        }
        data->origdata = nullptr;
    }
    delete data;
}

void useLargeImageAllocator()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        // Never destroyed: Mats allocated by it may be released during the process' exit.
        static LargeImageAllocator* const allocator = new LargeImageAllocator();
        cv::Mat::setDefaultAllocator(allocator);
    });
}

} // namespace Vostra::LibImageProcessing
