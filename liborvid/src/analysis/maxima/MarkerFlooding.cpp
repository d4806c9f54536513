#include "liborvid/analysis/maxima/MarkerFlooding.h"

#include "libutils/Contract.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

namespace {

using PixelIndex = std::uint32_t;

using Cell = MarkerFlooding::Cell;
using Cells = LibImageProcessing::LargeVector<Cell>;

// The image in cells with a border of one cell all round, so that every pixel of the image
// has all its neighbours in the buffer; the border cells hold what the flood must see
// beyond the edge. The cells are the flood's memory, laid out anew for each image. The
// flood visits pixels in grey-level order all over the image: one cache line then serves
// the label, the grey level and the queued mark of a pixel.
class PaddedCells {
public:
    PaddedCells(Cells& cells, const FloodingInput& in, const Cell& border)
        : m_width(in.width), m_height(in.height), m_stride(in.width + 2), m_cells(cells)
    {
        const std::size_t count = m_stride * (in.height + 2);
        VEXOR_EXPECTS(count < std::numeric_limits<PixelIndex>::max());
        // Each cell written once: a first flood finds no pages to fill twice.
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

    std::size_t stride() const { return m_stride; }
    Cell& operator[](PixelIndex pixel) { return m_cells[pixel]; }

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
                out[x] = row[x].label;
            }
        }
    }

private:
    std::size_t index(std::size_t x, std::size_t y) const { return (y + 1) * m_stride + x + 1; }

    std::size_t m_width;
    std::size_t m_height;
    std::size_t m_stride;
    Cells& m_cells;
};

// The steps from a cell to its neighbours in the order ITK's shaped neighbourhood iterators
// visit them: row by row, left to right.
class Neighbourhood {
public:
    Neighbourhood(std::size_t stride, bool fullyConnected)
    {
        const auto row = static_cast<std::ptrdiff_t>(stride);
        if (fullyConnected) {
            m_steps = {-row - 1, -row, -row + 1, -1, 1, row - 1, row, row + 1};
            m_count = 8;
        } else {
            m_steps = {-row, -1, 1, row};
            m_count = 4;
        }
    }

    // Calls `visit(neighbour)` for each neighbour in order until it returns false.
    template <class Visit> void forEach(PixelIndex pixel, Visit&& visit) const
    {
        for (std::size_t k = 0; k < m_count; ++k) {
            if (!visit(static_cast<PixelIndex>(static_cast<std::ptrdiff_t>(pixel) + m_steps[k]))) {
                return;
            }
        }
    }

private:
    std::array<std::ptrdiff_t, 8> m_steps{};
    std::size_t m_count = 0;
};

// One first-in first-out queue per grey level, served from the lowest level up. A pixel
// pushed at or below the level being served joins that level's queue. The queues are the
// flood's memory; they are empty when the flood ends.
class HierarchicalQueue {
public:
    using Levels = std::array<LibImageProcessing::LargeVector<PixelIndex>, std::numeric_limits<std::uint8_t>::max() + 1>;

    explicit HierarchicalQueue(Levels& levels) : m_levels(levels) {}

    void push(std::uint8_t level, PixelIndex pixel) { m_levels[level].push_back(pixel); }

    // Pushes at the pixel's own level, or at the level being served if that is higher.
    void pushFrom(std::uint8_t served, std::uint8_t level, PixelIndex pixel) { push(std::max(served, level), pixel); }

    // Calls `serve(level, pixel)` for every queued pixel, including those it pushes.
    template <class Serve> void drain(Serve&& serve)
    {
        for (std::size_t level = 0; level < m_levels.size(); ++level) {
            LibImageProcessing::LargeVector<PixelIndex>& queue = m_levels[level];
            // By index: serving may push to this very queue.
            for (std::size_t i = 0; i < queue.size(); ++i) {
                serve(static_cast<std::uint8_t>(level), queue[i]);
            }
            queue.clear();
        }
    }

private:
    Levels& m_levels;
};

} // namespace

// Meyer's flooding: the queue holds unlabelled pixels next to the flood; a pixel whose
// labelled neighbours disagree becomes a line pixel (0) and does not spread. Beyond the
// edge: no label, already queued.
void MarkerFlooding::floodWithLines(const FloodingInput& in, bool fullyConnected, std::uint32_t* labels)
{
    PaddedCells cells(m_cells, in, Cell{0, 0, true});
    const Neighbourhood neighbours(cells.stride(), fullyConnected);
    HierarchicalQueue queue(m_queues);
    cells.forEachPixel([&](PixelIndex pixel) {
        Cell& cell = cells[pixel];
        if (cell.label == 0) {
            return;
        }
        cell.queued = true;
        neighbours.forEach(pixel, [&](PixelIndex q) {
            Cell& neighbour = cells[q];
            if (!neighbour.queued && neighbour.label == 0) {
                queue.push(neighbour.grey, q);
                neighbour.queued = true;
            }
            return true;
        });
    });
    queue.drain([&](std::uint8_t level, PixelIndex pixel) {
        std::uint32_t label = 0;
        bool collision = false;
        neighbours.forEach(pixel, [&](PixelIndex q) {
            const std::uint32_t other = cells[q].label;
            if (other != 0) {
                if (label != 0 && other != label) {
                    collision = true;
                    return false;
                }
                label = other;
            }
            return true;
        });
        if (collision) {
            return;
        }
        cells[pixel].label = label;
        neighbours.forEach(pixel, [&](PixelIndex q) {
            Cell& neighbour = cells[q];
            if (!neighbour.queued) {
                queue.pushFrom(level, neighbour.grey, q);
                neighbour.queued = true;
            }
            return true;
        });
    });
    cells.writeLabels(labels);
}

// Beucher's flooding: the queue holds labelled pixels at the edge of the flood; each hands
// its label to the unlabelled neighbours it reaches. Beyond the edge: a label no marker
// has, which nothing overwrites.
void MarkerFlooding::floodWithoutLines(const FloodingInput& in, bool fullyConnected, std::uint32_t* labels)
{
    PaddedCells cells(m_cells, in, Cell{std::numeric_limits<std::uint32_t>::max(), 0, false});
    const Neighbourhood neighbours(cells.stride(), fullyConnected);
    HierarchicalQueue queue(m_queues);
    cells.forEachPixel([&](PixelIndex pixel) {
        const Cell& cell = cells[pixel];
        if (cell.label == 0) {
            return;
        }
        bool besideUnmarked = false;
        neighbours.forEach(pixel, [&](PixelIndex q) {
            besideUnmarked = cells[q].label == 0;
            return !besideUnmarked;
        });
        if (besideUnmarked) {
            queue.push(cell.grey, pixel);
        }
    });
    queue.drain([&](std::uint8_t level, PixelIndex pixel) {
        const std::uint32_t label = cells[pixel].label;
        neighbours.forEach(pixel, [&](PixelIndex q) {
            Cell& neighbour = cells[q];
            if (neighbour.label == 0) {
                neighbour.label = label;
                queue.pushFrom(level, neighbour.grey, q);
            }
            return true;
        });
    });
    cells.writeLabels(labels);
}

void MarkerFlooding::flood(const FloodingInput& input, const FloodingOptions& options, std::uint32_t* labels)
{
    if (input.width == 0 || input.height == 0) {
        return;
    }
    VEXOR_EXPECTS(input.grey && input.markers && labels);
    if (options.markWatershedLines) {
        floodWithLines(input, options.fullyConnected, labels);
    } else {
        floodWithoutLines(input, options.fullyConnected, labels);
    }
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
