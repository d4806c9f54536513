#include "liborvidqt/display/DensityGrid.h"

#include "liborvidqt/display/OrderedTasks.h"

#include "imageprocessing/Image.h"
#include "imageprocessing/ImageOperations.h"
#include "libutils/Contract.h"
#include "libutils/Rounding.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace Vostra::LibOrvidQt {

namespace {

using LibImageProcessing::Image;

constexpr std::size_t kernelRadius = 15;
constexpr std::size_t kernelSize = 2 * kernelRadius + 1;
constexpr double kernelSigma = 5.0;
// Grids of fewer columns are kept whole: near their last columns the tiles' blur could round
// differently from the whole grid's.
constexpr std::size_t smallestTiledWidth = 512;
constexpr std::size_t tileSide = 64;
constexpr std::size_t tileCells = tileSide * tileSide;
constexpr std::size_t windowSide = tileSide + 2 * kernelRadius;
// Every cell of the covered range, in tiles.
const std::size_t tilesPerSide = static_cast<std::size_t>(DensityGrid::largestCoordinate / DensityGrid::cellSize) / tileSide + 1;
constexpr std::size_t pointsPerCountingTask = std::size_t{1} << 17;
// Counts above this no float holds exactly.
constexpr std::uint32_t largestExactCount = std::uint32_t{1} << 24;

bool isCovered(const QPointF& p)
{
    return p.x() >= 0 && p.y() >= 0 && p.x() <= DensityGrid::largestCoordinate && p.y() <= DensityGrid::largestCoordinate;
}

std::size_t cellOf(double value)
{
    return static_cast<std::size_t>(std::floor(value / DensityGrid::cellSize));
}

// The cells counted by some of the points, in tiles allocated on first use.
struct Counts {
    Counts() : tiles(tilesPerSide * tilesPerSide) {}

    void add(std::size_t column, std::size_t row)
    {
        auto& tile = tiles[(row / tileSide) * tilesPerSide + column / tileSide];
        if (!tile) {
            tile = std::make_unique<std::uint32_t[]>(tileCells);
        }
        ++tile[(row % tileSide) * tileSide + column % tileSide];
    }
    void addAll(Counts&& other)
    {
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            if (!other.tiles[t]) {
                continue;
            }
            if (!tiles[t]) {
                tiles[t] = std::move(other.tiles[t]);
                continue;
            }
            for (std::size_t c = 0; c < tileCells; ++c) {
                tiles[t][c] += other.tiles[t][c];
            }
        }
        largestX = std::max(largestX, other.largestX);
        largestY = std::max(largestY, other.largestY);
    }
    float count(std::size_t column, std::size_t row) const
    {
        if (column / tileSide >= tilesPerSide || row / tileSide >= tilesPerSide) {
            return 0.0F; // beyond the covered range: never counted
        }
        const auto& tile = tiles[(row / tileSide) * tilesPerSide + column / tileSide];
        if (!tile) {
            return 0.0F;
        }
        const auto value = tile[(row % tileSide) * tileSide + column % tileSide];
        VEXOR_EXPECTS(value <= largestExactCount);
        return static_cast<float>(value);
    }
    bool hasTile(std::size_t tileColumn, std::size_t tileRow) const
    {
        return static_cast<bool>(tiles[tileRow * tilesPerSide + tileColumn]);
    }

    std::vector<std::unique_ptr<std::uint32_t[]>> tiles;
    double largestX = -1;
    double largestY = -1;
};

struct Piece {
    const QPointF* begin;
    const QPointF* end;
};

Counts countAll(const std::vector<PointSpan>& spans)
{
    std::vector<Piece> pieces;
    for (const auto& span : spans) {
        for (std::size_t first = 0; first < span.size; first += pointsPerCountingTask) {
            const auto last = std::min(span.size, first + pointsPerCountingTask);
            pieces.push_back({span.points + first, span.points + last});
        }
    }
    auto parts = resultsInPositionOrder(pieces.size(), [&pieces](std::size_t k) {
        auto counts = std::make_shared<Counts>();
        for (const QPointF* p = pieces[k].begin; p != pieces[k].end; ++p) {
            if (!isCovered(*p)) {
                continue;
            }
            counts->add(cellOf(p->x()), cellOf(p->y()));
            counts->largestX = std::max(counts->largestX, p->x());
            counts->largestY = std::max(counts->largestY, p->y());
        }
        return counts;
    });
    Counts all;
    for (auto& part : parts) {
        all.addAll(std::move(*part));
    }
    return all;
}

std::size_t cellsFor(double largest)
{
    return LibUtils::roundToSize(std::floor(1.1 * largest / DensityGrid::cellSize)) + 1;
}

// Reflect-101 position of `index` (may lie outside) on a side of `size` cells.
std::size_t reflected(std::ptrdiff_t index, std::size_t size)
{
    const auto n = static_cast<std::ptrdiff_t>(size);
    if (n == 1) {
        return 0;
    }
    while (index < 0 || index >= n) {
        index = index < 0 ? -index : 2 * (n - 1) - index;
    }
    return static_cast<std::size_t>(index);
}

} // namespace

struct DensityGrid::Tiles {
    Image whole;
    std::size_t across = 0;
    std::size_t down = 0;
    // Row by row; empty: every density of the tile is 0.
    std::vector<std::vector<float>> tiles;
};

DensityGrid::DensityGrid(const std::vector<PointSpan>& spans, Layout layout) : m_tiles(std::make_unique<Tiles>())
{
    const Counts counts = countAll(spans);
    if (counts.largestX < 0) {
        return;
    }
    m_columns = cellsFor(counts.largestX);
    m_rows = cellsFor(counts.largestY);
    m_tiled = layout == Layout::Tiled || (layout == Layout::Automatic && m_columns >= smallestTiledWidth);

    if (!m_tiled) {
        Image grid = Image::filled({m_columns, m_rows}, 0.0);
        for (std::size_t row = 0; row < m_rows; ++row) {
            for (std::size_t column = 0; column < m_columns; ++column) {
                grid.mat().at<float>(static_cast<int>(row), static_cast<int>(column)) = counts.count(column, row);
            }
        }
        LibImageProcessing::gaussianBlurInto(grid, kernelSize, kernelSigma, grid);
        m_tiles->whole = LibImageProcessing::normalize(grid, 0.0, 1.0);
        return;
    }

    auto& tiles = *m_tiles;
    tiles.across = (m_columns + tileSide - 1) / tileSide;
    tiles.down = (m_rows + tileSide - 1) / tileSide;
    // A tile can hold a non-zero density when it or a neighbour holds a count (the kernel
    // reaches 15 cells, less than a tile).
    std::vector<std::size_t> reached;
    for (std::size_t ty = 0; ty < tiles.down; ++ty) {
        for (std::size_t tx = 0; tx < tiles.across; ++tx) {
            bool near = false;
            for (std::size_t ny = ty == 0 ? 0 : ty - 1; ny <= ty + 1 && ny < tilesPerSide && !near; ++ny) {
                for (std::size_t nx = tx == 0 ? 0 : tx - 1; nx <= tx + 1 && nx < tilesPerSide && !near; ++nx) {
                    near = counts.hasTile(nx, ny);
                }
            }
            if (near) {
                reached.push_back(ty * tiles.across + tx);
            }
        }
    }
    const std::size_t columns = m_columns;
    const std::size_t rows = m_rows;
    auto blurred = resultsInPositionOrder(reached.size(), [&](std::size_t k) {
        const std::size_t tx = reached[k] % tiles.across;
        const std::size_t ty = reached[k] / tiles.across;
        cv::Mat window(static_cast<int>(windowSide), static_cast<int>(windowSide), CV_32F);
        for (std::size_t wy = 0; wy < windowSide; ++wy) {
            const auto row = reflected(static_cast<std::ptrdiff_t>(ty * tileSide + wy) - static_cast<std::ptrdiff_t>(kernelRadius), rows);
            auto* out = window.ptr<float>(static_cast<int>(wy));
            for (std::size_t wx = 0; wx < windowSide; ++wx) {
                const auto column = reflected(static_cast<std::ptrdiff_t>(tx * tileSide + wx) - static_cast<std::ptrdiff_t>(kernelRadius), columns);
                out[wx] = counts.count(column, row);
            }
        }
        const Image smooth = LibImageProcessing::gaussianBlur(Image(window), kernelSize, kernelSigma);
        std::vector<float> tile(tileCells, 0.0F);
        for (std::size_t y = 0; y < tileSide; ++y) {
            const auto* in = smooth.mat().ptr<float>(static_cast<int>(y + kernelRadius)) + kernelRadius;
            std::copy(in, in + tileSide, tile.begin() + static_cast<std::ptrdiff_t>(y * tileSide));
        }
        return tile;
    });

    // Min-max over the whole grid: cells outside the reached tiles are 0.
    double smallest = reached.size() * tileCells < m_columns * m_rows ? 0.0 : DBL_MAX;
    double largest = -DBL_MAX;
    for (std::size_t k = 0; k < reached.size(); ++k) {
        const std::size_t tx = reached[k] % tiles.across;
        const std::size_t ty = reached[k] / tiles.across;
        for (std::size_t y = 0; y < tileSide && ty * tileSide + y < m_rows; ++y) {
            for (std::size_t x = 0; x < tileSide && tx * tileSide + x < m_columns; ++x) {
                const double value = blurred[k][y * tileSide + x];
                smallest = std::min(smallest, value);
                largest = std::max(largest, value);
            }
        }
    }
    // The scale and shift of cv::normalize into [0, 1] for float images.
    double scale = largest - smallest > DBL_EPSILON ? 1.0 / (largest - smallest) : 0.0;
    scale = static_cast<float>(scale);
    const double shift = 0.0F - static_cast<float>(smallest * scale);
    tiles.tiles.resize(tiles.across * tiles.down);
    for (std::size_t k = 0; k < reached.size(); ++k) {
        cv::Mat tile(static_cast<int>(tileSide), static_cast<int>(tileSide), CV_32F, blurred[k].data());
        tile.convertTo(tile, CV_32F, scale, shift);
        tiles.tiles[reached[k]] = std::move(blurred[k]);
    }
}

DensityGrid::~DensityGrid() = default;
DensityGrid::DensityGrid(DensityGrid&&) noexcept = default;
DensityGrid& DensityGrid::operator=(DensityGrid&&) noexcept = default;

std::size_t DensityGrid::storedCells() const
{
    if (!m_tiled) {
        return m_columns * m_rows;
    }
    std::size_t cells = 0;
    for (const auto& tile : m_tiles->tiles) {
        cells += tile.size();
    }
    return cells;
}

float DensityGrid::density(std::size_t column, std::size_t row) const
{
    VEXOR_EXPECTS(column < m_columns && row < m_rows);
    if (!m_tiled) {
        return m_tiles->whole.mat().at<float>(static_cast<int>(row), static_cast<int>(column));
    }
    const auto& tile = m_tiles->tiles[(row / tileSide) * m_tiles->across + column / tileSide];
    return tile.empty() ? 0.0F : tile[(row % tileSide) * tileSide + column % tileSide];
}

double DensityGrid::densityAt(double x, double y) const
{
    if (!(x >= 0) || !(y >= 0)) {
        return 0.0;
    }
    const double column = std::floor(x / cellSize);
    const double row = std::floor(y / cellSize);
    if (!(column < static_cast<double>(m_columns)) || !(row < static_cast<double>(m_rows))) {
        return 0.0;
    }
    return density(static_cast<std::size_t>(column), static_cast<std::size_t>(row));
}

} // namespace Vostra::LibOrvidQt
