#pragma once
// Images read side by side, each with its working copy, and then taken in their order: the
// way a chamber's channel images reach the analysis, from files or from an archive.

#include "imageprocessing/Image.h"
#include "imageprocessing/Parallel.h"

#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

namespace Vostra::LibImageProcessing {

// Calls read(i) for every i in [0, count) side by side, with a deep copy of each image made
// beside its reading, then take(i, copy, image) in index order. The first failure in that
// order, of a reading or of a take, is the one that leaves; nothing after it is taken.
template <class Read, class Take> void readImagesSideBySide(std::size_t count, Read&& read, Take&& take)
{
    std::vector<Image> images(count);
    std::vector<Image> copies(count);
    std::vector<std::exception_ptr> failures(count);
    parallelFor(count, [&](std::size_t i) {
        try {
            images[i] = read(i);
            copies[i] = images[i];
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (std::size_t i = 0; i < count; ++i) {
        if (failures[i]) {
            std::rethrow_exception(failures[i]);
        }
        take(i, std::move(copies[i]), std::move(images[i]));
    }
}

} // namespace Vostra::LibImageProcessing
