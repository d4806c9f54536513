#include "imageprocessing/LargeImageAllocator.h"

#include <opencv2/core.hpp>
#include <opencv2/core/core_c.h> // CV_AUTOSTEP, the step that callers leave to the allocator

#include <limits>
#include <memory>
#include <mutex>

namespace Vostra::LibImageProcessing {

namespace {

// allocatorFlags_ of a buffer that is a mapping of its own.
constexpr int kOwnMapping = 1;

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
        u->data = u->origdata = static_cast<uchar*>(LibUtils::allocateLargeBuffer(total));
        if (!u->data) {
            CV_Error_(cv::Error::StsNoMem, ("Failed to allocate %zu bytes", total));
        }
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
            LibUtils::releaseLargeBuffer(data->origdata, data->size);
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
