#pragma once
// Meyer's flooding with lines, its levels below the top one flooded side by side.
//
// Below the top grey level T (255) the flood serves only pixels darker than T and the markers;
// call their connected parts (in the flood's connectivity) units. The neighbours of a pixel a
// unit serves below T are pixels of that unit or pixels at T without a marker (outer pixels),
// which no flood labels before level T. So every unit's pixels are served below T in the same
// relative order, with the same outcome, whether the whole image is flooded or the unit alone:
// the queue orders its pixels by chains of pushes that stay within the unit, down to the
// markers' scan in row-major order. Units are grouped into jobs by the band of rows where they
// begin; the jobs flood side by side, each writing its own units' cells only and recording the
// pushes of every pixel it serves. A serial replay of the queue on these records, without the
// neighbourhood work, then puts the outer pixels that the levels below T queue at T in the
// order the whole flood queues them, and the flood goes on at T as usual.

#include "FloodingParts.h"

#include <cstdint>

namespace Vostra::LibOrvid::Analysis::Maxima::Flooding {

// Floods `cells` from their markers like queueMarkerNeighbours and serveWithLines do, with the
// same labels in the cells, and returns true; or, where `onlyWhereItPays` is set and one
// worker thread or one large unit leaves nothing to gain, leaves the cells as they are and
// returns false. `labels` (one per pixel) is working memory, as for the queue.
template <bool fullyConnected, class Cell>
bool floodWithLinesByUnits(PaddedCells<Cell, TileLayout>& cells, MarkerFlooding::QueueMemory& queues,
                           std::uint32_t* labels, bool onlyWhereItPays);

} // namespace Vostra::LibOrvid::Analysis::Maxima::Flooding
