#pragma once
// The droplet density under a 2-D dot plot's heat map: the points counted on a grid of
// 10 x 10 fluorescence units, smoothed by a 31 x 31 Gaussian of sigma 5 (reflect-101 border)
// and scaled into [0, 1] by min-max normalisation.
//
// The grid spans 0 to 1.1 times the largest coordinates, at most 0..72,089 units per channel
// (16 bits and 10 %): points with a negative coordinate or one beyond that are left out, so
// that no data makes the grid grow without bound. Large grids keep only the tiles of cells
// within 15 cells of a point, where the density can be non-zero; every density equals that
// of the whole grid.

#include "liborvidqt/display/PointSpan.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidQt {

class DensityGrid {
public:
    static constexpr double cellSize = 10.0;
    static constexpr double largestCoordinate = 72089.0;

    // How the densities are kept: whole grid, tiles near points, or tiles for large grids.
    enum class Layout { Automatic, Whole, Tiled };

    // The points of all spans, in span order. A cell count beyond the exact range of a float
    // (2^24) is a contract violation.
    explicit DensityGrid(const std::vector<PointSpan>& spans, Layout layout = Layout::Automatic);
    ~DensityGrid();
    DensityGrid(DensityGrid&&) noexcept;
    DensityGrid& operator=(DensityGrid&&) noexcept;

    // No point inside the covered range: no cell at all.
    bool empty() const { return m_columns == 0; }
    // floor(1.1 X / 10) + 1 for X the largest x of the points kept; rows likewise in y.
    std::size_t columns() const { return m_columns; }
    std::size_t rows() const { return m_rows; }
    bool isTiled() const { return m_tiled; }
    // Cells whose density is stored (all of them when whole).
    std::size_t storedCells() const;

    // The density of a cell within the grid (contract).
    float density(std::size_t column, std::size_t row) const;
    // The density of the cell of (x, y): 0 for a negative coordinate or a cell beyond the grid.
    double densityAt(double x, double y) const;

private:
    struct Tiles;

    std::size_t m_columns = 0;
    std::size_t m_rows = 0;
    bool m_tiled = false;
    std::unique_ptr<Tiles> m_tiles;
};

} // namespace Vostra::LibOrvidQt
