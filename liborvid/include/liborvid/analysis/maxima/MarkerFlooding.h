#pragma once
// Watershed from markers: a grey image is flooded from labelled marker pixels, lowest grey
// levels first, each level in the order its pixels were reached. The result is the one of
// ITK's MorphologicalWatershedFromMarkersImageFilter, label for label, computed on plain
// row-major buffers in a fraction of its time.

#include "imageprocessing/LargeBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

struct FloodingInput {
    const std::uint8_t* grey = nullptr;     // width * height grey levels, row-major
    const std::uint32_t* markers = nullptr; // width * height labels, 0 where there is no marker
    std::size_t width = 0;
    std::size_t height = 0;
};

struct FloodingOptions {
    // 8 neighbours when set, the 4 that share a side otherwise.
    bool fullyConnected = true;
    // When set, a pixel reached by two different labels stays 0 and stops the flood there
    // (watershed lines); otherwise every reachable pixel takes the label that reached it first.
    bool markWatershedLines = false;
};

// Keeps its working memory from one flood to the next: a segmentation floods three images of
// one size in a row.
class MarkerFlooding {
public:
    // Writes width * height labels to `labels` (which must not overlap the input). Pixels that
    // no flood reaches get 0. (width + 2) * (height + 2) must be below 2^32 - 1.
    void flood(const FloodingInput& input, const FloodingOptions& options, std::uint32_t* labels);

    // What the flood reads and writes of one pixel, side by side in memory.
    struct Cell {
        std::uint32_t label = 0;
        std::uint8_t grey = 0;
        bool queued = false;
    };

private:
    void floodWithLines(const FloodingInput& input, bool fullyConnected, std::uint32_t* labels);
    void floodWithoutLines(const FloodingInput& input, bool fullyConnected, std::uint32_t* labels);

    LibImageProcessing::LargeVector<Cell> m_cells;
    std::array<LibImageProcessing::LargeVector<std::uint32_t>, 256> m_queues;
};

} // namespace Vostra::LibOrvid::Analysis::Maxima
