#pragma once
// Which points of a population the scene draws: of the points that share one cell of a cubic
// grid in scene units, only the first. The cell is chosen from the view's scale so that its
// diagonal spans at most half a pixel, whatever the rotation (the projection is orthographic),
// so every point left out lies within half a pixel, on the screen and in depth, of a drawn point
// of its own colour: a dense population keeps its look at a small part of the drawing cost.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::ThreeDee {

// The side of the cells for a view of `pixelsPerSceneUnit`: the largest power of two whose cube
// diagonal spans at most half a pixel. 0 (every point drawn) for a view without a scale.
float thinningCellFor(float pixelsPerSceneUnit);

// The indices, ascending, of the first point in each cell of side `cell` that holds a point,
// of the `count` points whose x, y and z follow each other in `coordinates`. Every index where
// `cell` is 0 or less; a point that is not finite or whose cell lies beyond the grid's range is
// kept on its own.
std::vector<std::uint32_t> firstPointPerCell(const float* coordinates, std::size_t count, float cell);

} // namespace Vostra::ThreeDee
