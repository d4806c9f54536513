// Which points of a population the scene draws: the cell for a view's scale, and the first
// point of each cell.

#include "threedee/PointThinning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <algorithm>
#include <map>
#include <tuple>

using namespace Vostra::ThreeDee;

namespace {

TEST(PointThinningTest, TheCellsDiagonalSpansAQuarterToHalfAPixel)
{
    for (const float scale : {0.5F, 1.0F, 2.0F, 3.0F, 4.0F, 7.3F, 100.0F}) {
        const float cell = thinningCellFor(scale);
        const float diagonalPixels = cell * std::sqrt(3.0F) * scale;
        EXPECT_LE(diagonalPixels, 0.5F) << scale;
        EXPECT_GT(diagonalPixels, 0.25F) << scale;
        EXPECT_EQ(std::exp2(std::round(std::log2(cell))), cell) << scale << ": a power of two";
    }
    EXPECT_EQ(thinningCellFor(4.0F), 0.0625F);
    for (const float none : {0.0F, -1.0F, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        EXPECT_EQ(thinningCellFor(none), 0.0F) << none;
    }
}

TEST(PointThinningTest, KeepsTheFirstPointOfEachCellInOrder)
{
    const float nan = std::nanf("");
    const std::vector<float> points{
        0.10F, 0.10F, 0.10F,  // 0: cell (0, 0, 0)
        0.20F, 0.05F, 0.45F,  // 1: the same cell
        0.51F, 0.10F, 0.10F,  // 2: next cell along x, 0.01 away from 1's cell
        -0.01F, 0.10F, 0.10F, // 3: the cell below 0 along x
        0.40F, 0.40F, 0.40F,  // 4: cell (0, 0, 0) again
        nan, 0.0F, 0.0F,      // 5: not finite, kept
        nan, 0.0F, 0.0F,      // 6: kept as well
        1e30F, 0.0F, 0.0F,    // 7: beyond the grid, kept
        1e30F, 0.0F, 0.0F,    // 8: kept as well
        -0.30F, 0.10F, 0.10F, // 9: 3's cell
    };
    const std::size_t count = points.size() / 3;
    EXPECT_EQ(firstPointPerCell(points.data(), count, 0.5F), (std::vector<std::uint32_t>{0, 2, 3, 5, 6, 7, 8}));
    // No cell: every point.
    EXPECT_EQ(firstPointPerCell(points.data(), count, 0.0F).size(), count);
    EXPECT_TRUE(firstPointPerCell(points.data(), 0, 0.5F).empty());
}

// A dense cloud: every cell that holds a point keeps exactly one, and each point left out lies
// within the cell's diagonal of the one kept in its cell.
TEST(PointThinningTest, EveryOccupiedCellKeepsOnePointNearThoseLeftOut)
{
    std::mt19937 random(7);
    std::normal_distribution<float> spread(50.0F, 0.4F);
    std::vector<float> points;
    for (int point = 0; point < 60000; ++point) {
        for (int axis = 0; axis < 3; ++axis) {
            points.push_back(spread(random));
        }
    }
    const float cell = 0.0625F;
    const auto kept = firstPointPerCell(points.data(), points.size() / 3, cell);
    const auto cellOf = [&](std::size_t index) {
        return std::make_tuple(std::floor(points[3 * index] / cell), std::floor(points[3 * index + 1] / cell),
                               std::floor(points[3 * index + 2] / cell));
    };
    std::map<std::tuple<float, float, float>, std::uint32_t> keptPerCell;
    for (const auto index : kept) {
        EXPECT_TRUE(keptPerCell.emplace(cellOf(index), index).second) << "two points kept in one cell";
    }
    ASSERT_LT(kept.size(), points.size() / 3 / 2) << "the cloud is dense enough to thin";
    ASSERT_TRUE(std::is_sorted(kept.cbegin(), kept.cend()));
    for (std::size_t index = 0; index < points.size() / 3; ++index) {
        const auto found = keptPerCell.find(cellOf(index));
        ASSERT_NE(found, keptPerCell.end()) << index;
        ASSERT_LE(found->second, index) << "the first point of the cell is kept";
        float squared = 0;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const float d = points[3 * index + axis] - points[3 * found->second + axis];
            squared += d * d;
        }
        ASSERT_LE(std::sqrt(squared), cell * std::sqrt(3.0F) * 1.0001F) << index;
    }
}

} // namespace
