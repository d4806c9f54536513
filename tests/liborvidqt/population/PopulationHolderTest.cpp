/*
 * Checks population records and the holder that keeps them in a row. The holder hands out an index
 * on add and gives access by reference, so records are filled in place after being added. An index
 * is a position: removing a record moves the later ones down, and an index held from before may
 * then name another record.
 */
#include "liborvidqt/population/PopulationHolder.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt::Population;

TEST(Population, RecordsStartWithoutSpecificNegatives)
{
    const Population fresh;
    EXPECT_TRUE(fresh.name.isNull());
    EXPECT_FALSE(fresh.color.isValid());
    EXPECT_TRUE(fresh.zones.empty());
    EXPECT_FALSE(fresh.m_has_specific_negative_zones);
    EXPECT_TRUE(fresh.negative_zones.empty());

    const Population named({1, 3}, QStringLiteral("FAM"), QColor(Qt::blue));
    EXPECT_EQ(named.name, QStringLiteral("FAM"));
    EXPECT_EQ(named.color, QColor(Qt::blue));
    EXPECT_EQ(named.zones, (std::vector<std::size_t>{1, 3}));
    EXPECT_FALSE(named.m_has_specific_negative_zones);
    EXPECT_TRUE(named.negative_zones.empty());
}

TEST(PopulationHolder, AddAppendsAnEmptyRecord)
{
    PopulationHolder holder;
    EXPECT_EQ(holder.add(), Index(0));
    EXPECT_EQ(holder.add(), Index(1));
    EXPECT_EQ(holder.size(), 2U);
    const Population& added = holder.at(Index(1));
    EXPECT_TRUE(added.name.isNull());
    EXPECT_FALSE(added.color.isValid());
    EXPECT_TRUE(added.zones.empty());
    EXPECT_FALSE(added.m_has_specific_negative_zones);
}

TEST(PopulationHolder, RemoveMovesTheLaterPopulationsDown)
{
    PopulationHolder holder({Population({0}, QStringLiteral("a"), Qt::red), Population({1}, QStringLiteral("b"), Qt::red),
                             Population({2}, QStringLiteral("c"), Qt::red)});
    // Sets the flag on "c" only, so the last check can show that whole records move, from index 2
    // to index 1, and not just their names.
    holder.at(Index(2)).m_has_specific_negative_zones = true; // written in place
    holder.remove(Index(0));
    ASSERT_EQ(holder.size(), 2U);
    EXPECT_EQ(holder.at(Index(0)).name, QStringLiteral("b"));
    EXPECT_EQ(holder.at(Index(1)).name, QStringLiteral("c"));
    EXPECT_TRUE(holder.at(Index(1)).m_has_specific_negative_zones);
}

TEST(PopulationHolderDeathTest, IndexesPastTheEndEndTheProcess)
{
    PopulationHolder holder;
    holder.add();
    // With one record, 1 is the first index past the end, for reading and removing alike.
    EXPECT_DEATH(holder.at(Index(1)), "precondition");
    EXPECT_DEATH(holder.remove(Index(1)), "precondition");
}

} // namespace
