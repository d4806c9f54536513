#pragma once
// The two floods without lines that follow the flood with lines in the zone segmentation,
// run basin by basin on the worker threads.
//
// The flood with lines leaves each pixel on a line (0) or in one basin, and no two pixels of
// different basins side by side: a pixel labelled at its turn saw no other label around it,
// and a neighbour served later that would take another label becomes a line. The lines are
// fixed markers of the floods that follow. A flood without lines labels a pixel of a basin
// from its first served neighbour, which lies in that basin or on a line, and serves the
// pixels of one level in the order they were queued: by the place of the pixel that queued
// them, or in row-major order for those queued at the start. So the pixels of a basin are
// served in the same order, and get the same labels, whether the flood covers the whole
// image or only some basins beside their lines, with every other pixel a marker that is
// never queued. Each of the floods here covers a band of rows and the basins that start in
// it.

#include <cstddef>
#include <cstdint>

namespace Vostra::LibOrvid::Analysis::Maxima {

struct BasinFloodingInput {
    // The labels of the flood with lines, width * height, row-major: 0 on the lines (and where
    // that flood did not reach), a basin's label elsewhere, never two labels side by side.
    const std::uint32_t* basins = nullptr;
    // The grey levels of the flood of the zones and of the flood of the background.
    const std::uint8_t* zoneGrey = nullptr;
    const std::uint8_t* backgroundGrey = nullptr;
    std::size_t width = 0;
    std::size_t height = 0;
    // The label of the lines, above every basin's label.
    std::uint32_t background = 0;
    bool fullyConnected = true;
};

// `labels` holds the markers of the zones' flood: the background on every line, any label
// below it (or none, 0) inside the basins. Floods `zoneGrey` from them, takes the background
// back from every pixel off the lines, floods `backgroundGrey` from what is left, and writes
// that flood's labels over `labels`: the labels that MarkerFlooding::flood without lines gives
// when it floods the whole image twice that way.
void floodZonesAndBackground(const BasinFloodingInput& input, std::uint32_t* labels);

} // namespace Vostra::LibOrvid::Analysis::Maxima
