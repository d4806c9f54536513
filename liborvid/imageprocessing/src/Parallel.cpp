#include "imageprocessing/Parallel.h"

#include "libutils/Contract.h"

#include <opencv2/core/utility.hpp>

#include <exception>
#include <vector>

namespace Vostra::LibImageProcessing {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& task)
{
    if (count == 0) {
        return;
    }
    const int n = LibUtils::narrow<int>(count);
    // Each call keeps its own exception: none escapes into the pool.
    std::vector<std::exception_ptr> failures(count);
    cv::parallel_for_(
        cv::Range(0, n),
        [&](const cv::Range& range) {
            for (int i = range.start; i < range.end; ++i) {
                const auto index = static_cast<std::size_t>(i);
                try {
                    task(index);
                } catch (...) {
                    failures[index] = std::current_exception();
                }
            }
        },
        n);
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

} // namespace Vostra::LibImageProcessing
