/*
 * Checks how a manager keeps two zonings and a list of populations in step. Edits are made in
 * place, through the references that zoning(), temporaryZoning() and population() return, and an
 * edit of the temporary zoning reaches the other one with applyTemporaryZoning(). Resetting or
 * setting from outside replaces both zonings together, and the populations with them. Listeners
 * hang on the zoning held at the time, so they must be connected again once it has changed from
 * thresholds to polygons.
 */
#include "liborvidqt/data/ZoneAndPopulationManager.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt;
using Zoning::PosNegThreshold;

Zoning::Polygons twoChannelPolygons()
{
    Zoning::Polygons polygons({0, 2, 4}, 0, false);
    polygons.addZone(0, 2, QPolygonF({{0, 0}, {10, 0}, {10, 10}}));
    return polygons;
}

TEST(ZoneAndPopulationManager, ChannelListGivesTwoEmptyThresholdZonings)
{
    const ZoneAndPopulationManager manager({0, 2, 4});
    for (const auto* zoning : {&manager.zoning(), &manager.temporaryZoning()}) {
        ASSERT_FALSE(Zoning::isPolygons(*zoning));
        EXPECT_EQ(Zoning::channels(*zoning), (std::vector<std::size_t>{0, 2, 4}));
        EXPECT_EQ(Zoning::chamberCount(*zoning), 0U);
        EXPECT_FALSE(Zoning::areValuesLockedTogether(*zoning));
    }
    EXPECT_EQ(manager.populationCount(), 0U);
}

TEST(ZoneAndPopulationManager, ResetZoningRemovesEveryPopulation)
{
    ZoneAndPopulationManager manager({0, 2, 4});
    for (int count = 0; count < 3; ++count) {
        manager.population(manager.addPopulation()).name = QString::number(count);
    }
    const Zoning::Zoning given = twoChannelPolygons();
    manager.resetZoning(given);
    EXPECT_EQ(manager.populationCount(), 0U);
    EXPECT_TRUE(Zoning::equals(manager.zoning(), given));
    EXPECT_TRUE(Zoning::equals(manager.temporaryZoning(), given));
}

TEST(ZoneAndPopulationManager, ApplyingAnEqualThresholdZoningFiresNothing)
{
    ZoneAndPopulationManager manager({0, 2});
    Zoning::addChambers(manager.zoning(), 2);
    // Both zonings get the two chambers, which keeps them equal, and the listener is connected
    // afterwards, so that the additions are not counted.
    Zoning::addChambers(manager.temporaryZoning(), 2);
    int changes = 0;
    Zoning::connectChanged(manager.zoning(), [&changes] { ++changes; });
    manager.applyTemporaryZoning();
    EXPECT_EQ(changes, 0);
    // Channel 2 is given by its number, not by its place in {0, 2}. The edit touches the temporary
    // zoning alone; the count goes from 0 to 1 when it is applied.
    boost::get<PosNegThreshold>(manager.temporaryZoning()).setChannelThreshold(2, 700);
    manager.applyTemporaryZoning();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(Zoning::equals(manager.zoning(), manager.temporaryZoning()));
}

TEST(ZoneAndPopulationManager, ZoningThatChangesItsKindDropsItsListeners)
{
    ZoneAndPopulationManager manager({0, 2, 4});
    int changes = 0;
    Zoning::connectChanged(manager.zoning(), [&changes] { ++changes; });
    manager.temporaryZoning() = twoChannelPolygons();
    manager.applyTemporaryZoning();
    ASSERT_TRUE(Zoning::isPolygons(manager.zoning()));
    // The count of 0 covers both this edit and the switch of kind before it.
    boost::get<Zoning::Polygons>(manager.zoning()).addZone(2, 4, QPolygonF({{0, 0}, {5, 0}, {5, 5}}));
    EXPECT_EQ(changes, 0);
}

TEST(ZoneAndPopulationManager, ZoningAndPopulationsAreCopies)
{
    ZoneAndPopulationManager manager({0, 2});
    manager.population(manager.addPopulation()).name = "FAM+";
    auto copy = manager.zoningAndPopulations();
    copy.populations.at(Population::Index(0)).name = "changed";
    copy.populations.add();
    boost::get<PosNegThreshold>(copy.zoning).setChannelThreshold(0, 999);
    EXPECT_EQ(manager.population(Population::Index(0)).name, "FAM+");
    EXPECT_EQ(manager.populationCount(), 1U);
    EXPECT_TRUE(Zoning::equals(manager.zoning(), PosNegThreshold({0, 2}, 0, false)));
}

TEST(ZoneAndPopulationManager, SetZoningAndPopulationsReplacesBoth)
{
    ZoneAndPopulationManager manager({0, 2, 4});
    manager.addPopulation();
    std::vector<Population::Population> populations{Population::Population({1}, "A", Qt::red),
                                                    Population::Population({0, 1}, "B", Qt::blue)};
    // The population added above is dropped, not kept in front: the count is 2, not 3.
    manager.setZoningAndPopulations({twoChannelPolygons(), Population::PopulationHolder(std::move(populations))});
    EXPECT_TRUE(Zoning::isPolygons(manager.zoning()));
    EXPECT_TRUE(Zoning::isPolygons(manager.temporaryZoning()));
    ASSERT_EQ(manager.populationCount(), 2U);
    EXPECT_EQ(manager.population(Population::Index(1)).name, "B");
}

TEST(ZoneAndPopulationManagerDeathTest, PopulationPastTheEnd)
{
    ZoneAndPopulationManager manager({0});
    manager.addPopulation();
    EXPECT_THROW(manager.population(Population::Index(1)), std::out_of_range);
    // With one population, index 1 is the first past the end: reading throws, while removing ends
    // the process and so needs a death test.
    EXPECT_DEATH(manager.removePopulation(Population::Index(1)), "precondition");
}

} // namespace
