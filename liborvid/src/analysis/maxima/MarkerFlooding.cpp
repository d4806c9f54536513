#include "liborvid/analysis/maxima/MarkerFlooding.h"

#include "FloodUnits.h"
#include "FloodingParts.h"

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
void floodWithLines(PaddedCells<Cell>& cells, MarkerFlooding::QueueMemory& queues, std::uint32_t* labels,
                    FloodingOptions::Split split)
{
    if (split != FloodingOptions::Split::never &&
        floodWithLinesByUnits<fullyConnected>(cells, queues, labels, split == FloodingOptions::Split::whereItPays)) {
        return;
    }
    const Neighbourhood<fullyConnected> neighbours(cells.stride());
    HierarchicalQueue queue(queues, labels, cells.pixelCount());
    queueMarkerNeighbours(cells, neighbours, queue);
    serveWithLines(cells, neighbours, queue);
}

// Beucher's flooding: the queue holds labelled pixels at the edge of the flood; each hands
// its label to the unlabelled neighbours it reaches. Beyond the edge (the border cells): a
// label no marker has, which nothing overwrites.
template <bool fullyConnected, class Cell>
void floodWithoutLines(PaddedCells<Cell>& cells, MarkerFlooding::QueueMemory& queues, std::uint32_t* labels)
{
    const Neighbourhood<fullyConnected> neighbours(cells.stride());
    HierarchicalQueue queue(queues, labels, cells.pixelCount());
    cells.forEachPixel([&](PixelIndex pixel) {
        const Cell& cell = cells[pixel];
        if (cell.label() == 0) {
            return;
        }
        bool besideUnmarked = false;
        neighbours.forEach(pixel, [&](PixelIndex q) {
            besideUnmarked = cells[q].label() == 0;
            return !besideUnmarked;
        });
        if (besideUnmarked) {
            queue.push(cell.grey(), pixel);
        }
    });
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

// The flood of `in` in cells of that layout, its labels written to `labels`.
template <class Cell>
void floodIn(LibImageProcessing::LargeVector<Cell>& memory, MarkerFlooding::QueueMemory& queues,
             const FloodingInput& in, const FloodingOptions& options, std::uint32_t* labels)
{
    if (options.markWatershedLines) {
        PaddedCells<Cell> cells(memory, in, Cell(0, 0, true));
        options.fullyConnected ? floodWithLines<true>(cells, queues, labels, options.split)
                               : floodWithLines<false>(cells, queues, labels, options.split);
        cells.writeLabels(labels);
    } else {
        PaddedCells<Cell> cells(memory, in, Cell(Cell::largestLabel, 0, false));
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
    const std::uint32_t largest = *std::max_element(input.markers, input.markers + input.width * input.height);
    if (largest < PackedCell::largestLabel) {
        m_wideCells = {};
        floodIn(m_packedCells, m_queues, input, options, labels);
    } else {
        m_packedCells = {};
        floodIn(m_wideCells, m_queues, input, options, labels);
    }
}

} // namespace Vostra::LibOrvid::Analysis::Maxima
