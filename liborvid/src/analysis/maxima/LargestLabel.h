#pragma once
// The largest label of a chamber-sized label image, scanned in bands side by side: one thread
// alone reads the tens of MB at a fraction of the memory's speed.

#include "imageprocessing/Parallel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

// The largest of `count` 32-bit labels, count > 0, eight or sixteen at a time where the
// processor has AVX2 or AVX-512: std::max_element keeps the place of the largest and
// compares one label at a time.
std::uint32_t largestInRange(const std::uint32_t* labels, std::size_t count);

// The largest of `count` labels; count > 0.
template <class Label> Label largestLabel(const Label* labels, std::size_t count)
{
    constexpr std::size_t labelsPerBand = std::size_t{1} << 18;
    std::vector<Label> largest((count + labelsPerBand - 1) / labelsPerBand);
    LibImageProcessing::parallelForBands(count, labelsPerBand, [&](std::size_t begin, std::size_t end) {
        if constexpr (std::is_same_v<Label, std::uint32_t>) {
            largest[begin / labelsPerBand] = largestInRange(labels + begin, end - begin);
        } else {
            largest[begin / labelsPerBand] = *std::max_element(labels + begin, labels + end);
        }
    });
    return *std::max_element(largest.begin(), largest.end());
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
