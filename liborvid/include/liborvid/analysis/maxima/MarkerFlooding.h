#pragma once
// Watershed from markers: a grey image is flooded from labelled marker pixels, lowest grey
// levels first, each level in the order its pixels were reached. The result is the one of
// ITK's MorphologicalWatershedFromMarkersImageFilter, label for label, computed on plain
// row-major buffers in a fraction of its time.

#include "imageprocessing/LargeBuffer.h"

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
    // A flood with lines may flood the parts of the image it reaches apart below the top grey
    // level side by side on the worker threads, with the same labels. By default it does so
    // where that pays.
    enum class Split { whereItPays, never, always };
    Split split = Split::whereItPays;
};

// Keeps its working memory from one flood to the next: a segmentation floods many images in a
// row (bands of rows, each twice).
class MarkerFlooding {
public:
    // Writes width * height labels to `labels`, which may be the markers themselves but must
    // not overlap the grey levels (the flood reads the input, then works in `labels` before it
    // writes them). Pixels that no flood reaches get 0. (width + 2) * (height + 2), each of
    // the two rounded up to a multiple of 4, must be below 2^32 - 1.
    void flood(const FloodingInput& input, const FloodingOptions& options, std::uint32_t* labels);

    // What the flood reads and writes of one pixel, side by side in memory: its label, grey
    // level and queued mark. Any label fits the wide cell; the packed one, half its size,
    // holds labels below 2^23, those of nearly every image.
    struct WideCell {
        static constexpr std::uint32_t largestLabel = ~std::uint32_t{0};

        WideCell() = default;
        WideCell(std::uint32_t label, std::uint8_t grey, bool queued) : m_label(label), m_grey(grey), m_queued(queued) {}
        std::uint32_t label() const { return m_label; }
        std::uint8_t grey() const { return m_grey; }
        bool queued() const { return m_queued; }
        void setLabel(std::uint32_t label) { m_label = label; }
        void setQueued() { m_queued = true; }

    private:
        std::uint32_t m_label = 0;
        std::uint8_t m_grey = 0;
        bool m_queued = false;
    };

    struct PackedCell {
        static constexpr std::uint32_t largestLabel = (std::uint32_t{1} << 23) - 1;

        PackedCell() = default;
        PackedCell(std::uint32_t label, std::uint8_t grey, bool queued)
            : m_bits(label | (queued ? queuedBit : 0u) | (std::uint32_t{grey} << 24))
        {
        }
        std::uint32_t label() const { return m_bits & largestLabel; }
        std::uint8_t grey() const { return static_cast<std::uint8_t>(m_bits >> 24); }
        bool queued() const { return (m_bits & queuedBit) != 0; }
        void setLabel(std::uint32_t label) { m_bits = (m_bits & ~largestLabel) | label; }
        void setQueued() { m_bits |= queuedBit; }

    private:
        static constexpr std::uint32_t queuedBit = std::uint32_t{1} << 23;
        std::uint32_t m_bits = 0;
    };

    // The memory of the flood's queues beside the labels' buffer: spare blocks of queued
    // pixels, and the block that follows each block in its grey level's queue.
    struct QueueMemory {
        LibImageProcessing::LargeVector<std::uint32_t> spareBlocks;
        std::vector<std::uint32_t> nextBlock;
    };

private:
    LibImageProcessing::LargeVector<WideCell> m_wideCells;
    LibImageProcessing::LargeVector<PackedCell> m_packedCells;
    QueueMemory m_queues;
};

} // namespace Vostra::LibOrvid::Analysis::Maxima
