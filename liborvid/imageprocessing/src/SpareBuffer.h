#pragma once
// Writing a result into the pixels of a matrix the caller no longer needs, instead of fresh
// memory (a chamber-sized buffer costs thousands of page faults on first touch).

#include <opencv2/core/mat.hpp>

namespace Vostra::LibImageProcessing {

// Leaves the matrix as it is when nothing else shares its buffer, so that OpenCV writes a
// result of the same size and type into it; releases it otherwise (also when it wraps memory
// it does not own), so that OpenCV allocates a new buffer.
inline void keepUnlessShared(cv::Mat& spare)
{
    if (!spare.u || spare.u->refcount > 1) {
        spare.release();
    }
}

} // namespace Vostra::LibImageProcessing
