#pragma once
// The parts of the marker flooding that a flood split over parts of the image shares with the
// whole-image flood: the cells and their layout, the neighbourhood, the queue and the steps of
// Meyer's flooding.

#include "liborvid/analysis/maxima/MarkerFlooding.h"

#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima::Flooding {

using PixelIndex = std::uint32_t;

// Asks the processor to fetch the cache line of `address` ahead of its use. GCC 12 drops
// __builtin_prefetch calls of addresses a few variable steps from one another as dead code,
// so on x86-64 the instruction is written out.
inline void fetchLine(const void* address)
{
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address, 1);
#endif
}

// Where the cells of an image with a border of one cell all round lie, in one of two layouts
// with the same operations. Each cell has a place among `places` kinds (its index modulo
// `places`), which tells the steps to its neighbours; (x, y) are points of the bordered
// image, (0, 0) the border's corner.
//
// Row by row: the neighbours lie a fixed step away. It suits floods that stay in a part of the
// image small enough to stay in the cache, where each instruction counts.
class RowLayout {
public:
    static constexpr std::size_t places = 1;
    // The cache lines that hold a cell's 3 x 3 neighbourhood are those of these steps.
    static constexpr std::size_t fetchCount = 3;

    RowLayout(std::size_t width, std::size_t height) : m_stride(width + 2), m_rows(height + 2) {}

    // Cells in all, the border included.
    std::size_t cellCount() const { return m_stride * m_rows; }
    // Cells in a row, the border included.
    std::size_t rowCells() const { return m_stride; }
    PixelIndex cell(std::size_t x, std::size_t y) const { return static_cast<PixelIndex>(y * m_stride + x); }
    // From the first cell of a row to its cell x.
    static std::size_t along(std::size_t x) { return x; }
    // From a cell at that place to the cell dx, dy away (each -1, 0 or 1).
    std::ptrdiff_t step(std::size_t, int dx, int dy) const { return dy * static_cast<std::ptrdiff_t>(m_stride) + dx; }
    std::array<std::ptrdiff_t, fetchCount> fetchSteps(std::size_t place) const
    {
        return {step(place, 0, -1), 0, step(place, 0, 1)};
    }

private:
    std::size_t m_stride;
    std::size_t m_rows;
};

// In tiles of 4 x 4 cells, the tiles row by row; a cell's place is its place in its tile, the
// low four bits of its index. It suits floods that visit pixels in grey-level order all over
// the image, each pixel's 3 x 3 cells read from memory: in tiles, these lie in 2.25 cache lines
// on average (of packed cells) instead of 3.4 in rows, and pixels served one after another
// along a front share more of them.
class TileLayout {
public:
    static constexpr std::size_t side = 4;
    static constexpr std::size_t places = side * side;
    // The lines of the four corners of the neighbourhood hold all of it.
    static constexpr std::size_t fetchCount = 4;

    TileLayout(std::size_t width, std::size_t height)
        : m_tilesAcross((width + 2 + side - 1) / side), m_tileRows((height + 2 + side - 1) / side)
    {
    }

    // Cells in all, the border and the tiles' margins beyond it included.
    std::size_t cellCount() const { return m_tilesAcross * m_tileRows * places; }
    // Cells in a row, the tiles' margin beyond the border included.
    std::size_t rowCells() const { return m_tilesAcross * side; }
    PixelIndex cell(std::size_t x, std::size_t y) const
    {
        return static_cast<PixelIndex>((y / side) * m_tilesAcross * places + (y % side) * side + along(x));
    }
    // From the first cell of a row to its cell x.
    static std::size_t along(std::size_t x) { return x / side * places + x % side; }
    std::ptrdiff_t step(std::size_t place, int dx, int dy) const
    {
        const auto x = static_cast<int>(place % side);
        const auto y = static_cast<int>(place / side);
        const auto last = static_cast<int>(side) - 1;
        const auto tile = static_cast<std::ptrdiff_t>(places);
        const auto tileRow = static_cast<std::ptrdiff_t>(m_tilesAcross * places);
        const auto row = static_cast<std::ptrdiff_t>(side);
        const std::ptrdiff_t across = x + dx < 0 ? last - tile : x + dx > last ? tile - last : dx;
        const std::ptrdiff_t down = y + dy < 0 ? last * row - tileRow : y + dy > last ? tileRow - last * row : dy * row;
        return across + down;
    }
    std::array<std::ptrdiff_t, fetchCount> fetchSteps(std::size_t place) const
    {
        return {step(place, -1, -1), step(place, 1, -1), step(place, -1, 1), step(place, 1, 1)};
    }

    // The cells of the bordered rows from `first` to `last` lie in [rowsBegin, rowsEnd).
    std::size_t rowsBegin(std::size_t first) const { return first / side * m_tilesAcross * places; }
    std::size_t rowsEnd(std::size_t last) const { return (last / side + 1) * m_tilesAcross * places; }
    // A number of the cell's point that grows in row-major order.
    std::size_t rowMajorRank(PixelIndex cell) const
    {
        const std::size_t tile = cell / places;
        const std::size_t place = cell % places;
        const std::size_t y = tile / m_tilesAcross * side + place / side;
        const std::size_t x = tile % m_tilesAcross * side + place % side;
        return y * m_tilesAcross * side + x;
    }

private:
    std::size_t m_tilesAcross;
    std::size_t m_tileRows;
};

// The image in cells with a border of one cell all round, so that every pixel of the image
// has all its neighbours in the buffer; the border cells (and the margins a layout has beyond
// them) hold what the flood must see beyond the edge. The cells are the flood's memory, laid
// out anew for each image: one cache line serves the label, the grey level and the queued mark
// of a pixel and of some of those around it.
template <class Cell, class Layout> class PaddedCells {
public:
    using Cells = LibImageProcessing::LargeVector<Cell>;

    PaddedCells(Cells& cells, const FloodingInput& in, const Cell& border)
        : m_width(in.width), m_height(in.height), m_layout(in.width, in.height), m_cells(cells)
    {
        const std::size_t count = m_layout.cellCount();
        VEXOR_EXPECTS(count < std::numeric_limits<PixelIndex>::max());
        // The cells start on a cache line; the buffer may start anywhere.
        const std::size_t lead = cacheLine / sizeof(Cell);
        // Memory of its own (returned to the system when released, see LargeBuffer.h) of the
        // size the image needs, not twice what it had; each cell written once: a first flood
        // finds no pages to fill twice.
        if (m_cells.capacity() < count + lead) {
            m_cells = Cells();
            m_cells.reserve(std::max(count + lead, LibUtils::kLargeBufferBytes / sizeof(Cell)));
        }
        m_cells.resize(count + lead);
        const std::size_t misplaced = reinterpret_cast<std::uintptr_t>(m_cells.data()) % cacheLine;
        const std::size_t skipped =
            misplaced % sizeof(Cell) == 0 ? (cacheLine - misplaced) % cacheLine / sizeof(Cell) : 0;
        m_first = m_cells.data() + skipped;
        // Row by row of the bordered image and the layout's margins, all of it written once.
        const std::size_t across = m_layout.rowCells();
        const std::size_t down = count / across;
        forRowBands(down, count, [&](std::size_t y) {
            Cell* row = m_first + m_layout.cell(0, y);
            if (y == 0 || y > m_height) {
                for (std::size_t x = 0; x < across; ++x) {
                    row[Layout::along(x)] = border;
                }
                return;
            }
            const std::uint32_t* markers = in.markers + (y - 1) * m_width;
            const std::uint8_t* grey = in.grey + (y - 1) * m_width;
            row[0] = border;
            for (std::size_t x = 0; x < m_width; ++x) {
                row[Layout::along(x + 1)] = Cell{markers[x], grey[x], false};
            }
            for (std::size_t x = m_width + 1; x < across; ++x) {
                row[Layout::along(x)] = border;
            }
        });
        for (std::size_t place = 0; place < Layout::places; ++place) {
            m_fetchSteps[place] = m_layout.fetchSteps(place);
        }
    }

    std::size_t width() const { return m_width; }
    std::size_t height() const { return m_height; }
    const Layout& layout() const { return m_layout; }
    std::size_t cellCount() const { return m_layout.cellCount(); }
    PixelIndex index(std::size_t x, std::size_t y) const
    {
        return static_cast<PixelIndex>(m_layout.cell(0, y + 1) + Layout::along(x + 1));
    }
    std::size_t pixelCount() const { return m_width * m_height; }
    Cell& operator[](PixelIndex pixel) { return m_first[pixel]; }

    // Asks the processor to fetch the cache lines of a pixel's neighbourhood ahead of its
    // visit. Fetched by a visit of their own, the lines of each visit would keep the flood
    // waiting on memory most of its time: the pixels of one level lie all over the image.
    void prefetchNeighbourhood(PixelIndex pixel) const
    {
        const Cell* cell = m_first + pixel;
        const std::array<std::ptrdiff_t, Layout::fetchCount>& steps = m_fetchSteps[pixel % Layout::places];
        for (const std::ptrdiff_t step : steps) {
            fetchLine(cell + step);
        }
    }

    // Calls `visit(pixel)` for the image's pixels in row-major order.
    template <class Visit> void forEachPixel(Visit&& visit) const
    {
        for (std::size_t y = 0; y < m_height; ++y) {
            const PixelIndex row = m_layout.cell(0, y + 1);
            for (std::size_t x = 0; x < m_width; ++x) {
                visit(static_cast<PixelIndex>(row + Layout::along(x + 1)));
            }
        }
    }

    void writeLabels(std::uint32_t* labels) const
    {
        forRowBands(m_height, cellCount(), [&](std::size_t y) {
            const Cell* row = m_first + m_layout.cell(0, y + 1);
            std::uint32_t* out = labels + y * m_width;
            for (std::size_t x = 0; x < m_width; ++x) {
                out[x] = row[Layout::along(x + 1)].label();
            }
        });
    }

private:
    static constexpr std::size_t cacheLine = 64;
    // Below this many cells (a part of an image flooded on one worker, small enough for its
    // cache) the rows are written in order on the calling thread.
    static constexpr std::size_t cellsInBands = std::size_t{1} << 20;

    // Calls `row(y)` for y in [0, rows), in bands of rows side by side when the cells are many:
    // a chamber's cells are tens of MB of pages touched for the first time. Bands begin on a
    // multiple of the tiles' side, so no two share a cache line.
    template <class Row> static void forRowBands(std::size_t rows, std::size_t cells, Row&& row)
    {
        if (cells < cellsInBands) {
            for (std::size_t y = 0; y < rows; ++y) {
                row(y);
            }
            return;
        }
        constexpr std::size_t rowsPerBand = 64;
        LibImageProcessing::parallelForEach(rows, rowsPerBand, row);
    }

    std::size_t m_width;
    std::size_t m_height;
    Layout m_layout;
    Cells& m_cells;
    Cell* m_first = nullptr;
    std::array<std::array<std::ptrdiff_t, Layout::fetchCount>, Layout::places> m_fetchSteps{};
};

// The steps from a cell to its neighbours in the order ITK's shaped neighbourhood iterators
// visit them: row by row, left to right, for each place a cell can have in the layout. Their
// number is fixed at compile time, so that the loops over them unroll.
template <bool fullyConnected, class Layout> class Neighbourhood {
public:
    explicit Neighbourhood(const Layout& layout)
    {
        for (std::size_t place = 0; place < Layout::places; ++place) {
            if constexpr (fullyConnected) {
                m_steps[place] = {layout.step(place, -1, -1), layout.step(place, 0, -1), layout.step(place, 1, -1),
                                  layout.step(place, -1, 0),  layout.step(place, 1, 0),  layout.step(place, -1, 1),
                                  layout.step(place, 0, 1),   layout.step(place, 1, 1)};
            } else {
                m_steps[place] = {layout.step(place, 0, -1), layout.step(place, -1, 0), layout.step(place, 1, 0),
                                  layout.step(place, 0, 1)};
            }
        }
    }

    // Calls `visit(neighbour)` for each neighbour in order until it returns false.
    template <class Visit> void forEach(PixelIndex pixel, Visit&& visit) const
    {
        const std::array<std::ptrdiff_t, stepCount>& steps = m_steps[pixel % Layout::places];
#pragma GCC unroll 8
        for (std::size_t k = 0; k < stepCount; ++k) {
            if (!visit(static_cast<PixelIndex>(static_cast<std::ptrdiff_t>(pixel) + steps[k]))) {
                return;
            }
        }
    }

private:
    static constexpr std::size_t stepCount = fullyConnected ? 8 : 4;
    std::array<std::array<std::ptrdiff_t, stepCount>, Layout::places> m_steps{};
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
template <bool fullyConnected, class Cell, class Layout>
std::uint32_t labelWhenServed(PaddedCells<Cell, Layout>& cells, const Neighbourhood<fullyConnected, Layout>& neighbours,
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
template <bool fullyConnected, class Cell, class Layout>
void queueMarkerNeighbours(PaddedCells<Cell, Layout>& cells, const Neighbourhood<fullyConnected, Layout>& neighbours,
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
template <bool fullyConnected, class Cell, class Layout>
[[gnu::noinline]] void serveWithLines(PaddedCells<Cell, Layout>& cells,
                                      const Neighbourhood<fullyConnected, Layout>& neighbours, HierarchicalQueue& queue)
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
