#pragma once
// Pixel buffers for cv::Mat that the kernel can back with transparent huge pages.
//
// The analysis allocates fresh chamber-sized images (tens of MB) in nearly every step; on
// 4 KiB pages the first touch of such a buffer costs thousands of page faults. A buffer of
// at least kLargeBufferBytes gets an anonymous mapping of its own, aligned to a huge page and
// advised with MADV_HUGEPAGE, so that the kernel faults it in 2 MiB at a time (in the
// "madvise" mode of transparent huge pages as in "always"); releasing it returns the mapping
// to the system at once. Smaller buffers come from cv::fastMalloc and go back with
// cv::fastFree, as with OpenCV's standard allocator.
//
// Threshold: a buffer of 4 MiB or more takes whole huge pages, its last one included (a
// partial last huge page would be faulted in 4 KiB at a time, some hundreds of faults for a
// chamber image), so at most a third of its mapping lies beyond what was asked for. Below that
// the gain is at most one huge page, and the heap, which reuses small blocks already faulted
// in without a system call, serves the many small buffers (kernels, droplet patches, rows)
// better than a mapping, two system calls and a TLB flush each.

#include "libutils/LargeBuffer.h"

#include <opencv2/core/mat.hpp>

#include <cstddef>

namespace Vostra::LibImageProcessing {

class LargeImageAllocator final : public cv::MatAllocator {
public:
    // The smallest buffer that gets a mapping of its own.
    static constexpr std::size_t kLargeBufferBytes = LibUtils::kLargeBufferBytes;
    // The alignment of such a mapping: the size of a transparent huge page on x86-64 and
    // on AArch64 with 4 KiB pages.
    static constexpr std::size_t kHugePageBytes = LibUtils::kHugePageBytes;

    // Continuous rows: step[i] is the byte size of one element of dimension i. Caller-given
    // `data` is used as it is (with its steps where they are not CV_AUTOSTEP) and never freed.
    // Throws cv::Exception (StsNoMem) when the memory cannot be had.
    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, size_t* step, cv::AccessFlag flags,
                           cv::UMatUsageFlags usageFlags) const override;
    // Host memory only: nothing to add to an allocated buffer.
    bool allocate(cv::UMatData* data, cv::AccessFlag accessFlags, cv::UMatUsageFlags usageFlags) const override;
    void deallocate(cv::UMatData* data) const override;
};

// Makes one LargeImageAllocator, living as long as the process, the default allocator of the
// cv::Mats created from then on (Mats allocated before keep the allocator they had).
// Idempotent and thread-safe; call it before other threads allocate Mats, as OpenCV's
// default allocator is a plain pointer.
void useLargeImageAllocator();

} // namespace Vostra::LibImageProcessing
