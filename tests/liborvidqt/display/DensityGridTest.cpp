#include "liborvidqt/display/DensityGrid.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Vostra::LibOrvidQt::DensityGrid;
using Vostra::LibOrvidQt::PointSpan;

DensityGrid gridOf(const std::vector<QPointF>& points, DensityGrid::Layout layout = DensityGrid::Layout::Automatic)
{
    return DensityGrid({PointSpan{points.data(), points.size()}}, layout);
}

// The cell of the largest density.
std::pair<std::size_t, std::size_t> densest(const DensityGrid& grid)
{
    std::pair<std::size_t, std::size_t> best{0, 0};
    for (std::size_t row = 0; row < grid.rows(); ++row) {
        for (std::size_t column = 0; column < grid.columns(); ++column) {
            if (grid.density(column, row) > grid.density(best.first, best.second)) {
                best = {column, row};
            }
        }
    }
    return best;
}

TEST(DensityGrid, SizeAndCellsFollowTheLargestCoordinates)
{
    const auto grid = gridOf({{1000, 5}, {0, 0}});
    EXPECT_EQ(grid.columns(), 111u);
    EXPECT_EQ(grid.rows(), 1u);
    // A point's cell shows in the densities: points of one cell give the same grid.
    const auto denseRow = [](double x) {
        const auto grid = gridOf({{x, 0}, {x, 0}, {2000, 0}});
        std::vector<float> row;
        for (std::size_t column = 0; column < 40; ++column) {
            row.push_back(grid.density(column, 0));
        }
        return row;
    };
    EXPECT_EQ(denseRow(9.99), denseRow(0.0));
    EXPECT_EQ(denseRow(10.0), denseRow(19.99));
    EXPECT_NE(denseRow(9.99), denseRow(10.0));
    EXPECT_EQ(densest(gridOf({{300, 0}, {300, 0}, {2000, 0}})).first, 30u);
}

TEST(DensityGrid, PointsOutsideTheCoveredRangeAreLeftOut)
{
    for (const auto& points : {std::vector<QPointF>{}, std::vector<QPointF>{{-1, 50}, {50, -0.5}}}) {
        const auto grid = gridOf(points);
        EXPECT_TRUE(grid.empty());
        EXPECT_EQ(grid.densityAt(50, 50), 0.0);
        EXPECT_EQ(grid.densityAt(0, 0), 0.0);
    }
    const auto grid = gridOf({{1000000, 5}, {100, 100}, {5, 1e9}});
    EXPECT_EQ(grid.columns(), 12u) << "the far points neither count nor size the grid";
    EXPECT_EQ(grid.rows(), 12u);
    EXPECT_EQ(grid.storedCells(), 144u);

    const auto big = gridOf({{72089, 72089}, {72090, 10}});
    EXPECT_EQ(big.columns(), 7930u);
    EXPECT_LE(big.storedCells(), 9u * 64 * 64) << "only the tiles near the point are kept";
    EXPECT_GT(big.densityAt(72089, 72089), 0.9);
    EXPECT_EQ(big.densityAt(100, 100), 0.0);
    EXPECT_EQ(big.densityAt(-3, 72089), 0.0);
    EXPECT_EQ(big.densityAt(1.1 * 72089 + 20, 72089), 0.0) << "beyond the grid";
    EXPECT_EQ(big.densityAt(1e300, 1e300), 0.0);
}

// The tiles near the points hold exactly what the whole grid holds, including next to the
// reflected borders, and every other cell is 0 there.
TEST(DensityGrid, TilesHoldExactlyTheWholeGridsDensities)
{
    std::mt19937 random(7);
    std::normal_distribution<double> spread(0.0, 80.0);
    std::vector<QPointF> points;
    const std::vector<QPointF> centres{{1000, 60}, {8000, 20}, {50, 150}, {4000, 300}, {0, 0}};
    for (const auto& centre : centres) {
        for (int i = 0; i < 3000; ++i) {
            points.emplace_back(std::max(0.0, centre.x() + spread(random)), std::max(0.0, centre.y() + spread(random) / 4));
        }
    }
    const auto whole = gridOf(points, DensityGrid::Layout::Whole);
    const auto tiled = gridOf(points, DensityGrid::Layout::Tiled);
    ASSERT_FALSE(whole.isTiled());
    ASSERT_TRUE(tiled.isTiled());
    ASSERT_EQ(tiled.columns(), whole.columns());
    ASSERT_EQ(tiled.rows(), whole.rows());
    std::size_t differing = 0;
    for (std::size_t row = 0; row < whole.rows(); ++row) {
        for (std::size_t column = 0; column < whole.columns(); ++column) {
            if (tiled.density(column, row) != whole.density(column, row)) {
                if (differing++ < 5) {
                    ADD_FAILURE() << "cell " << column << ", " << row << ": " << tiled.density(column, row) << " vs "
                                  << whole.density(column, row);
                }
            }
        }
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(gridOf(points).isTiled(), true) << "a grid of this width is tiled by itself";
}

} // namespace
