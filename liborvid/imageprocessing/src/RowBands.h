#pragma once
// Work on a matrix in bands of rows side by side: a pixel-by-pixel operation of OpenCV runs on
// one thread, and the first touch of a fresh chamber-sized buffer faults its pages in on as
// many threads as do the writing.

#include "imageprocessing/Parallel.h"

#include <opencv2/core/mat.hpp>

#include <cstddef>

namespace Vostra::LibImageProcessing {

// Calls band(rows) for the ranges of `bandRows` consecutive rows (the last one shorter) that
// cover [0, rows), side by side.
template <class Band> void forEachRowBand(int rows, std::size_t bandRows, Band&& band)
{
    parallelForBands(static_cast<std::size_t>(rows), bandRows, [&](std::size_t begin, std::size_t end) {
        band(cv::Range(static_cast<int>(begin), static_cast<int>(end)));
    });
}

// `source` converted to `depth` with its channels, each value times `scale`, as convertTo
// gives it, in bands of `bandRows` rows.
cv::Mat convertedInBands(const cv::Mat& source, int depth, double scale, std::size_t bandRows);

// Sets every pixel of `whole` outside `part` (a rectangle within it) to 0, in bands of rows.
void clearAround(const cv::Mat& whole, const cv::Rect& part);

} // namespace Vostra::LibImageProcessing
