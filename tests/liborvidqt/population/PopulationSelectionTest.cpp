/*
 * Checks the two forms a population selection can take, a list of droplet ids or a polygon, each
 * with a pair of channels. Asking for the form that is not held ends the process, and the last
 * test also sends a selection through a QVariant.
 */
#include "liborvidqt/population/PopulationSelection.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace {

using Vostra::LibOrvidQt::PopulationSelection;

TEST(PopulationSelection, DropletListWithColour)
{
    const PopulationSelection selection({4, 8, 15}, QColor(Qt::red));
    EXPECT_TRUE(selection.isDropletList());
    EXPECT_EQ(selection.dropletIds(), (std::vector<std::size_t>{4, 8, 15}));
    ASSERT_TRUE(selection.color());
    EXPECT_EQ(*selection.color(), QColor(Qt::red));
    // The constructor that takes a colour is given no channels, so both read as 0.
    EXPECT_EQ(selection.xChannel(), 0U);
    EXPECT_EQ(selection.yChannel(), 0U);
    EXPECT_DEATH(selection.polygon(), "precondition");
}

TEST(PopulationSelection, DropletListOfAPlotHasNoColour)
{
    const PopulationSelection selection(std::vector<std::size_t>{1}, 3, 5);
    EXPECT_TRUE(selection.isDropletList());
    EXPECT_EQ(selection.xChannel(), 3U);
    EXPECT_EQ(selection.yChannel(), 5U);
    EXPECT_FALSE(selection.color());
}

TEST(PopulationSelection, PolygonInTheSelectionsChannels)
{
    const QPolygonF triangle({{0, 0}, {10, 0}, {0, 10}});
    // Passes a copy, so that triangle stays intact for the comparisons below.
    const PopulationSelection selection(QPolygonF(triangle), 2, 4);
    EXPECT_FALSE(selection.isDropletList());
    EXPECT_EQ(selection.polygon(), triangle);
    EXPECT_EQ(selection.xChannel(), 2U);
    EXPECT_EQ(selection.yChannel(), 4U);
    EXPECT_FALSE(selection.color());
    // The death check runs in a child process, so the selection is still usable afterwards.
    EXPECT_DEATH(selection.dropletIds(), "precondition");

    // Travels by value in Qt's signals.
    const auto carried = QVariant::fromValue(selection).value<PopulationSelection>();
    EXPECT_EQ(carried.polygon(), triangle);
    EXPECT_EQ(carried.yChannel(), 4U);
}

} // namespace
