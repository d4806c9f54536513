#pragma once
// The parts of the marker flooding that a flood split over parts of the image shares with the
// whole-image flood: the cells, the neighbourhood, the queue and the steps of Meyer's flooding.

#include "liborvid/analysis/maxima/MarkerFlooding.h"

#include "libutils/Contract.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima::Flooding {

using PixelIndex = std::uint32_t;

// The image in cells with a border of one cell all round, so that every pixel of the image
// has all its neighbours in the buffer; the border cells hold what the flood must see
// beyond the edge. The cells are the flood's memory, laid out anew for each image. The
// flood visits pixels in grey-level order all over the image: one cache line then serves
// the label, the grey level and the queued mark of a pixel.
template <class Cell> class PaddedCells {
public:
    using Cells = LibImageProcessing::LargeVector<Cell>;

    PaddedCells(Cells& cells, const FloodingInput& in, const Cell& border)
        : m_width(in.width), m_height(in.height), m_stride(in.width + 2), m_cells(cells)
    {
        const std::size_t count = m_stride * (in.height + 2);
        VEXOR_EXPECTS(count < std::numeric_limits<PixelIndex>::max());
        // Memory of its own (returned to the system when released, see LargeBuffer.h) of the
        // size the image needs, not twice what it had; each cell written once: a first flood
        // finds no pages to fill twice.
        if (m_cells.capacity() < count) {
            m_cells = Cells();
            m_cells.reserve(std::max(count, LibUtils::kLargeBufferBytes / sizeof(Cell)));
        }
        m_cells.resize(count);
        std::fill_n(m_cells.begin(), m_stride + 1, border);
        for (std::size_t y = 0; y < m_height; ++y) {
            Cell* row = &m_cells[index(0, y)];
            const std::size_t start = y * m_width;
            for (std::size_t x = 0; x < m_width; ++x) {
                row[x] = Cell{in.markers[start + x], in.grey[start + x], false};
            }
            // The right border of this row and the left one of the next.
            row[m_width] = border;
            row[m_width + 1] = border;
        }
        std::fill(m_cells.end() - static_cast<std::ptrdiff_t>(m_stride), m_cells.end(), border);
    }

    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    std::size_t stride() const { return m_stride; }
    std::size_t cellCount() const { return m_cells.size(); }
    PixelIndex index(std::size_t x, std::size_t y) const { return static_cast<PixelIndex>((y + 1) * m_stride + x + 1); }
    std::size_t pixelCount() const { return m_width * m_height; }
    Cell& operator[](PixelIndex pixel) { return m_cells[pixel]; }

    // Asks the processor to fetch the rows of a pixel's neighbourhood ahead of its visit, for
    // writing. Fetched by a visit of their own, the three rows of each visit would keep the
    // flood waiting on memory most of its time: the pixels of one level lie all over the image.
    void prefetchNeighbourhood(PixelIndex pixel) const
    {
        const Cell* cell = m_cells.data() + pixel;
        __builtin_prefetch(cell - m_stride, 1);
        __builtin_prefetch(cell, 1);
        __builtin_prefetch(cell + m_stride, 1);
    }

    // Calls `visit(pixel)` for the image's pixels in row-major order.
    template <class Visit> void forEachPixel(Visit&& visit) const
    {
        for (std::size_t y = 0; y < m_height; ++y) {
            const auto start = static_cast<PixelIndex>(index(0, y));
            for (PixelIndex x = 0; x < m_width; ++x) {
                visit(start + x);
            }
        }
    }

    void writeLabels(std::uint32_t* labels) const
    {
        for (std::size_t y = 0; y < m_height; ++y) {
            const Cell* row = &m_cells[index(0, y)];
            std::uint32_t* out = labels + y * m_width;
            for (std::size_t x = 0; x < m_width; ++x) {
                out[x] = row[x].label();
            }
        }
    }

private:
    std::size_t m_width;
    std::size_t m_height;
    std::size_t m_stride;
    Cells& m_cells;
};

// The steps from a cell to its neighbours in the order ITK's shaped neighbourhood iterators
// visit them: row by row, left to right. Their number is fixed at compile time, so that the
// loops over them unroll with the steps in registers.
template <bool fullyConnected> class Neighbourhood {
public:
    explicit Neighbourhood(std::size_t stride)
    {
        const auto row = static_cast<std::ptrdiff_t>(stride);
        if constexpr (fullyConnected) {
            m_steps = {-row - 1, -row, -row + 1, -1, 1, row - 1, row, row + 1};
        } else {
            m_steps = {-row, -1, 1, row};
        }
    }

    // Calls `visit(neighbour)` for each neighbour in order until it returns false.
    template <class Visit> void forEach(PixelIndex pixel, Visit&& visit) const
    {
#pragma GCC unroll 8
        for (std::size_t k = 0; k < stepCount; ++k) {
            if (!visit(static_cast<PixelIndex>(static_cast<std::ptrdiff_t>(pixel) + m_steps[k]))) {
                return;
            }
        }
    }

private:
    static constexpr std::size_t stepCount = fullyConnected ? 8 : 4;
    std::array<std::ptrdiff_t, stepCount> m_steps{};
};

// One first-in first-out queue per grey level, served from the lowest level up. A pixel
// pushed at or below the level being served joins that level's queue. A flood queues each
// of its pixels once at most: the queues fill blocks of memory that does not move while the
// flood runs, taken one after another by the levels. The blocks lie in a buffer of one label
// per pixel, which the labels overwrite once the flood is done, and in spare blocks for the
// part of a block that each level leaves unfilled. (Queues of their own, growing each by
// copies into fresh memory, cost a first flood about as much time again.)
class HierarchicalQueue {
public:
    HierarchicalQueue(MarkerFlooding::QueueMemory& memory, std::uint32_t* labels, std::size_t pixelCount)
        : m_labels(labels), m_labelBlocks(pixelCount / blockSize), m_nextBlock(memory.nextBlock)
    {
        // The blocks that all the pixels fill, and one partly filled per level.
        const std::size_t blocks = (pixelCount + blockSize - 1) / blockSize + levelCount;
        VEXOR_EXPECTS(blocks < noBlock);
        if (m_nextBlock.size() < blocks) {
            m_nextBlock.resize(blocks);
        }
        const std::size_t spares = (blocks - m_labelBlocks) * blockSize;
        if (memory.spareBlocks.size() < spares) {
            memory.spareBlocks = {};
            memory.spareBlocks.reserve(std::max(spares, LibUtils::kLargeBufferBytes / sizeof(PixelIndex)));
            memory.spareBlocks.resize(spares);
        }
        m_spareBlocks = memory.spareBlocks.data();
    }

    // A level's queue fills its blocks from the front of the labels' buffer while no other
    // level takes any: `n` pixels take no more than this part of it.
    static constexpr std::size_t entriesTaken(std::size_t n) { return (n + blockSize - 1) / blockSize * blockSize; }

    void push(std::uint8_t level, PixelIndex pixel)
    {
        Level& queue = m_levels[level];
        const std::size_t place = queue.size % blockSize;
        if (place == 0) {
            VEXOR_EXPECTS(m_blocksTaken < m_nextBlock.size());
            const auto block = static_cast<std::uint32_t>(m_blocksTaken++);
            m_nextBlock[block] = noBlock;
            if (queue.size == 0) {
                queue.first = block;
            } else {
                m_nextBlock[queue.last] = block;
            }
            queue.last = block;
            queue.lastPixels = start(block);
        }
        queue.lastPixels[place] = pixel;
        ++queue.size;
    }

    // Pushes at the pixel's own level, or at the level being served if that is higher.
    void pushFrom(std::uint8_t served, std::uint8_t level, PixelIndex pixel) { push(std::max(served, level), pixel); }

    // Calls `serve(level, pixel)` for every queued pixel, including those it pushes, and
    // `prepare(pixel)` for a pixel already queued to be served `lookAhead` pixels later.
    template <class Prepare, class Serve> void drain(Prepare&& prepare, Serve&& serve)
    {
        // About as many pixels as the memory fetches one serving overlaps.
        constexpr std::size_t lookAhead = 32;
        static_assert(lookAhead < blockSize);
        for (std::size_t level = 0; level < levelCount; ++level) {
            const Level& queue = m_levels[level];
            std::uint32_t block = queue.first;
            const PixelIndex* pixels = queue.size > 0 ? start(block) : nullptr;
            // Its size read anew for each pixel: serving may push to this very queue.
            for (std::size_t i = 0; i < queue.size; ++i) {
                const std::size_t place = i % blockSize;
                if (place == 0 && i > 0) {
                    block = m_nextBlock[block];
                    pixels = start(block);
                }
                if (i + lookAhead < queue.size) {
                    const std::size_t ahead = place + lookAhead;
                    prepare(ahead < blockSize ? pixels[ahead] : start(m_nextBlock[block])[ahead - blockSize]);
                }
                serve(static_cast<std::uint8_t>(level), pixels[place]);
            }
        }
    }

private:
    static constexpr std::size_t levelCount = 256;
    static constexpr std::size_t blockSize = 1024;
    static constexpr std::uint32_t noBlock = ~std::uint32_t{0};

    struct Level {
        std::uint32_t first = noBlock;
        std::uint32_t last = noBlock;
        std::size_t size = 0;
        PixelIndex* lastPixels = nullptr; // the pixels of the last block
    };

    PixelIndex* start(std::uint32_t block) const
    {
        return block < m_labelBlocks ? m_labels + block * blockSize
                                     : m_spareBlocks + (block - m_labelBlocks) * blockSize;
    }

    PixelIndex* m_labels;
    std::size_t m_labelBlocks;
    PixelIndex* m_spareBlocks = nullptr;
    std::vector<std::uint32_t>& m_nextBlock;
    std::array<Level, levelCount> m_levels{};
    std::size_t m_blocksTaken = 0;
};

// Meyer's flooding: the queue holds unlabelled pixels next to the flood; a pixel whose
// labelled neighbours disagree becomes a line pixel (0) and does not spread. Beyond the
// edge (the border cells): no label, already queued. Its steps:

// The label a pixel takes when it is served: the one its labelled neighbours share; 0 with
// `collision` set when they disagree.
template <bool fullyConnected, class Cell>
std::uint32_t labelWhenServed(PaddedCells<Cell>& cells, const Neighbourhood<fullyConnected>& neighbours,
                              PixelIndex pixel, bool& collision)
{
    std::uint32_t label = 0;
    collision = false;
    neighbours.forEach(pixel, [&](PixelIndex q) {
        const std::uint32_t other = cells[q].label();
        if (other != 0) {
            if (label != 0 && other != label) {
                collision = true;
                return false;
            }
            label = other;
        }
        return true;
    });
    return collision ? 0 : label;
}

// Queues the unlabelled neighbours of the markers, the markers scanned in row-major order.
template <bool fullyConnected, class Cell>
void queueMarkerNeighbours(PaddedCells<Cell>& cells, const Neighbourhood<fullyConnected>& neighbours,
                           HierarchicalQueue& queue)
{
    cells.forEachPixel([&](PixelIndex pixel) {
        Cell& cell = cells[pixel];
        if (cell.label() == 0) {
            return;
        }
        cell.setQueued();
        neighbours.forEach(pixel, [&](PixelIndex q) {
            Cell& neighbour = cells[q];
            if (!neighbour.queued() && neighbour.label() == 0) {
                queue.push(neighbour.grey(), q);
                neighbour.setQueued();
            }
            return true;
        });
    });
}

// Serves the queue until it is empty: from the state the marker scan leaves, or from any
// state a part of the flood reached (cells labelled and marked queued, the queue holding the
// rest in order).
template <bool fullyConnected, class Cell>
[[gnu::noinline]] void serveWithLines(PaddedCells<Cell>& cells, const Neighbourhood<fullyConnected>& neighbours,
                                      HierarchicalQueue& queue)
{
    const auto prefetch = [&](PixelIndex pixel) { cells.prefetchNeighbourhood(pixel); };
    queue.drain(prefetch, [&](std::uint8_t level, PixelIndex pixel) {
        bool collision = false;
        const std::uint32_t label = labelWhenServed(cells, neighbours, pixel, collision);
        if (collision) {
            return;
        }
        cells[pixel].setLabel(label);
        neighbours.forEach(pixel, [&](PixelIndex q) {
            Cell& neighbour = cells[q];
            if (!neighbour.queued()) {
                queue.pushFrom(level, neighbour.grey(), q);
                neighbour.setQueued();
            }
            return true;
        });
    });
}

} // namespace Vostra::LibOrvid::Analysis::Maxima::Flooding
