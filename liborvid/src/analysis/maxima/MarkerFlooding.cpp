#include "liborvid/analysis/maxima/MarkerFlooding.h"

#include "FloodUnits.h"
#include "FloodingParts.h"
#include "LargestLabel.h"

#include "libutils/Contract.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

namespace {

using namespace Flooding;

template <bool fullyConnected, class Cell>
void floodWithLines(PaddedCells<Cell, TileLayout>& cells, MarkerFlooding::QueueMemory& queues, std::uint32_t* labels,
                    FloodingOptions::Split split)
{
    if (split != FloodingOptions::Split::never &&
        floodWithLinesByUnits<fullyConnected>(cells, queues, labels, split == FloodingOptions::Split::whereItPays)) {
        return;
    }
    const Neighbourhood<fullyConnected, TileLayout> neighbours(cells.layout());
    HierarchicalQueue queue(queues, labels, cells.pixelCount());
    queueMarkerNeighbours(cells, neighbours, queue);
    serveWithLines(cells, neighbours, queue);
}

// Which pixels of a row have an unlabelled neighbour, from flags of the rows around it rather
// than from each pixel's eight cells: the flags of a row are made once, in one pass along it,
// and serve its own and the two rows beside it. The border cells are labelled.
template <bool fullyConnected, class Cell> class UnlabelledNeighbours {
public:
    explicit UnlabelledNeighbours(PaddedCells<Cell, RowLayout>& cells)
        : m_cells(cells), m_width(cells.width()), m_flags(6 * (m_width + 2), 0), m_beside(m_width)
    {
        // Row 0; row -1 is the border, whose flags stay clear.
        fill(0, flagsOf(0));
    }

    // For the pixels of row y, in order: 1 where a neighbour is unlabelled. Rows come in order
    // from 0.
    const std::vector<std::uint8_t>& besideRow(std::size_t y)
    {
        if (y + 1 < m_cells.height()) {
            fill(y + 1, flagsOf(y + 1));
        } else {
            clear(flagsOf(y + 1));
        }
        const Flags above = flagsOf(y + 2); // row y - 1, three rows on in the ring
        const Flags here = flagsOf(y);
        const Flags below = flagsOf(y + 1);
        for (std::size_t x = 0; x < m_width; ++x) {
            if constexpr (fullyConnected) {
                // Spread along the rows when filled: any of the three pixels above, beside or below.
                m_beside[x] = static_cast<std::uint8_t>(above.spread[x + 1] | here.spread[x + 1] | below.spread[x + 1]);
            } else {
                m_beside[x] = static_cast<std::uint8_t>(above.unlabelled[x + 1] | here.unlabelled[x] |
                                                        here.unlabelled[x + 2] | below.unlabelled[x + 1]);
            }
        }
        return m_beside;
    }

private:
    struct Flags {
        std::uint8_t* unlabelled; // x + 1 for x from -1 to width
        std::uint8_t* spread;     // a pixel's flag or one of its two neighbours'
    };

    Flags flagsOf(std::size_t y)
    {
        std::uint8_t* start = m_flags.data() + (y % 3) * 2 * (m_width + 2);
        return {start, start + m_width + 2};
    }

    void fill(std::size_t y, Flags flags)
    {
        for (std::size_t x = 0; x < m_width; ++x) {
            flags.unlabelled[x + 1] = m_cells[m_cells.index(x, y)].label() == 0 ? 1 : 0;
        }
        for (std::size_t x = 0; x < m_width; ++x) {
            flags.spread[x + 1] =
                static_cast<std::uint8_t>(flags.unlabelled[x] | flags.unlabelled[x + 1] | flags.unlabelled[x + 2]);
        }
    }

    void clear(Flags flags)
    {
        std::fill_n(flags.unlabelled, m_width + 2, 0);
        std::fill_n(flags.spread, m_width + 2, 0);
    }

    PaddedCells<Cell, RowLayout>& m_cells;
    std::size_t m_width;
    std::vector<std::uint8_t> m_flags; // three rows of both flags, in a ring
    std::vector<std::uint8_t> m_beside;
};

// Beucher's flooding: the queue holds labelled pixels at the edge of the flood; each hands
// its label to the unlabelled neighbours it reaches. Beyond the edge (the border cells): a
// label no marker has, which nothing overwrites.
template <bool fullyConnected, class Cell>
void floodWithoutLines(PaddedCells<Cell, RowLayout>& cells, MarkerFlooding::QueueMemory& queues, std::uint32_t* labels)
{
    const Neighbourhood<fullyConnected, RowLayout> neighbours(cells.layout());
    HierarchicalQueue queue(queues, labels, cells.pixelCount());
    // The labelled pixels beside an unlabelled one start the flood, in row-major order.
    UnlabelledNeighbours<fullyConnected, Cell> unlabelled(cells);
    for (std::size_t y = 0; y < cells.height(); ++y) {
        const std::vector<std::uint8_t>& beside = unlabelled.besideRow(y);
        for (std::size_t x = 0; x < cells.width(); ++x) {
            const PixelIndex pixel = cells.index(x, y);
            const Cell& cell = cells[pixel];
            if (beside[x] != 0 && cell.label() != 0) {
                queue.push(cell.grey(), pixel);
            }
        }
    }
    const auto prefetch = [&](PixelIndex pixel) { cells.prefetchNeighbourhood(pixel); };
    queue.drain(prefetch, [&](std::uint8_t level, PixelIndex pixel) {
        const std::uint32_t label = cells[pixel].label();
        neighbours.forEach(pixel, [&](PixelIndex q) {
            Cell& neighbour = cells[q];
            if (neighbour.label() == 0) {
                neighbour.setLabel(label);
                queue.pushFrom(level, neighbour.grey(), q);
            }
            return true;
        });
    });
}

// The flood of `in` in cells of that kind, its labels written to `labels`. The flood with
// lines visits pixels all over the image: its cells lie in tiles. The floods without lines
// flood parts of an image small enough for the cache: theirs lie in rows.
template <class Cell>
void floodIn(LibImageProcessing::LargeVector<Cell>& memory, MarkerFlooding::QueueMemory& queues,
             const FloodingInput& in, const FloodingOptions& options, std::uint32_t* labels)
{
    if (options.markWatershedLines) {
        PaddedCells<Cell, TileLayout> cells(memory, in, Cell(0, 0, true));
        options.fullyConnected ? floodWithLines<true>(cells, queues, labels, options.split)
                               : floodWithLines<false>(cells, queues, labels, options.split);
        cells.writeLabels(labels);
    } else {
        PaddedCells<Cell, RowLayout> cells(memory, in, Cell(Cell::largestLabel, 0, false));
        options.fullyConnected ? floodWithoutLines<true>(cells, queues, labels)
                               : floodWithoutLines<false>(cells, queues, labels);
        cells.writeLabels(labels);
    }
}

} // namespace

void MarkerFlooding::flood(const FloodingInput& input, const FloodingOptions& options, std::uint32_t* labels)
{
    if (input.width == 0 || input.height == 0) {
        return;
    }
    VEXOR_EXPECTS(input.grey && input.markers && labels);
    // Half the memory to walk through when every label fits the packed cells (and leaves
    // their largest for the border).
    const std::uint32_t largest = largestLabel(input.markers, input.width * input.height);
    if (largest < PackedCell::largestLabel) {
        m_wideCells = {};
        floodIn(m_packedCells, m_queues, input, options, labels);
    } else {
        m_packedCells = {};
        floodIn(m_wideCells, m_queues, input, options, labels);
    }
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
