#pragma once
// The markers of the segmentation: the regional minima of an 8-bit image, each labelled. A
// regional minimum is a plateau (a connected set of pixels of one grey level, as large as it
// can be) without a darker neighbour; the pixels beyond the edge count as no neighbour, so a
// flat image is one minimum. The labels are those of ITK's RegionalMinimaImageFilter (flat
// images counting as minima) followed by its ConnectedComponentImageFilter of the same
// connectivity: 1 to n in the row-major order of each minimum's first pixel, 0 elsewhere.

#include <cstddef>
#include <cstdint>

namespace Vostra::LibOrvid::Analysis::Maxima {

// Writes width * height labels to `labels` (which must not overlap `grey`) and returns the
// number of minima, n. Neighbours are the 8 around a pixel when `fullyConnected` is set, the
// 4 that share a side otherwise. width * height must be below 2^32.
std::uint32_t labelRegionalMinima(const std::uint8_t* grey, std::size_t width, std::size_t height,
                                  bool fullyConnected, std::uint32_t* labels);

} // namespace Vostra::LibOrvid::Analysis::Maxima
