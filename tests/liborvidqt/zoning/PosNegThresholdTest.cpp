#include "liborvidqt/zoning/PosNegThreshold.h"

#include "ZoningTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Vostra::LibOrvidQt::Zoning;
using Vostra::LibOrvid::Droplet;
using ZoningTests::SignalCounter;

Droplet dropletWith(Vostra::LibOrvid::FluorescenceMap values)
{
    return Droplet{{0, 0}, std::move(values)};
}

// Channels 0, 2, 4 over three chambers, each with its own thresholds.
PosNegThreshold threeChannelsThreeChambers()
{
    PosNegThreshold zoning({4, 0, 2, 0}, 3, false);
    zoning.setThreshold(0, 1, 1000);
    zoning.setThreshold(2, 1, 2000);
    zoning.setThreshold(4, 1, 3000);
    return zoning;
}

std::vector<std::size_t> thresholdsOfChannel(const PosNegThreshold& zoning, std::size_t channel)
{
    std::vector<std::size_t> values;
    for (std::size_t chamber = 0; chamber < zoning.chamberCount(); ++chamber) {
        values.push_back(zoning.thresholdsOfChamber(chamber).at(channel));
    }
    return values;
}


TEST(PosNegThreshold, ChannelsAscendOnceEachWithZeroThresholds)
{
    const PosNegThreshold zoning({4, 0, 2, 0}, 3, false);
    EXPECT_EQ(zoning.channels(), (std::vector<std::size_t>{0, 2, 4}));
    EXPECT_EQ(zoning.chamberCount(), 3U);
    EXPECT_FALSE(zoning.areValuesLockedTogether());
    EXPECT_EQ(zoning.thresholdsOfChamber(2), (std::map<std::size_t, std::size_t>{{0, 0}, {2, 0}, {4, 0}}));
}

TEST(PosNegThreshold, DefaultHasChannelsZeroToTwoAndNoChamber)
{
    const PosNegThreshold zoning;
    EXPECT_EQ(zoning.channels(), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(zoning.chamberCount(), 0U);
    EXPECT_TRUE(zoning.areValuesLockedTogether());
    EXPECT_EQ(zoning.zoneCount(), 8U);
}

TEST(PosNegThreshold, ZoneCountsAndIds)
{
    const PosNegThreshold four({0, 1, 2, 3}, 1, true);
    EXPECT_EQ(four.zoneCount(), 16U);
    const auto ids = four.zoneIds();
    ASSERT_EQ(ids.size(), 16U);
    EXPECT_EQ(ids.front(), 0U);
    EXPECT_EQ(ids.back(), 15U);

    const PosNegThreshold none({}, 1, true);
    EXPECT_EQ(none.zoneCount(), 1U);
    EXPECT_EQ(none.zoneIds(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(none.zoneName(0), QString());
    EXPECT_TRUE(none.isInZone(0, 0, dropletWith({})));
}

TEST(PosNegThreshold, ZoneNamesUseChannelLetters)
{
    const PosNegThreshold zoning({0, 2, 4}, 1, true);
    EXPECT_EQ(zoning.zoneName(0), QStringLiteral("B0-G0-R0"));
    EXPECT_EQ(zoning.zoneName(5), QStringLiteral("B1-G0-R1"));
    EXPECT_EQ(zoning.zoneName(7), QStringLiteral("B1-G1-R1"));

    const PosNegThreshold others({1, 3, 5}, 1, true);
    EXPECT_EQ(others.zoneName(6), QStringLiteral("T0-Y1-IR1"));
}

TEST(PosNegThreshold, ZoneRangesFollowTheChambersThresholds)
{
    const auto zoning = threeChannelsThreeChambers();
    const ZoneShape shape = zoning.zoneRanges(5, 1);
    const auto& ranges = boost::get<ChannelRanges>(shape.shape());
    const ChannelRanges expected{{0, {1000, 65535}}, {2, {0, 2000}}, {4, {3000, 65535}}};
    EXPECT_EQ(ranges, expected);
}

TEST(PosNegThreshold, DropletsLieInTheZoneOfTheirPositiveChannels)
{
    const auto zoning = threeChannelsThreeChambers(); // chamber 1: 1000, 2000, 3000
    const struct {
        Vostra::LibOrvid::FluorescenceMap values;
        std::size_t zone;
    } cases[] = {
        {{{0, 999}, {2, 1999}, {4, 2999}}, 0},
        {{{0, 1000}, {2, 2000}, {4, 3000}}, 7}, // equal to the threshold: positive
        {{{0, 1000}, {2, 0}, {4, 65535}}, 5},
        {{{0, 5}, {2, 2001}, {4, 0}, {1, 90000}}, 2}, // a channel outside the zoning is ignored
    };
    for (const auto& c : cases) {
        const Droplet droplet = dropletWith(c.values);
        for (const std::size_t zone : zoning.zoneIds()) {
            EXPECT_EQ(zoning.isInZone(zone, 1, droplet), zone == c.zone) << "zone " << zone << ", expected " << c.zone;
        }
    }
    // The same droplet is judged against each chamber's own thresholds.
    EXPECT_TRUE(zoning.isInZone(7, 0, dropletWith({{0, 0}, {2, 0}, {4, 0}})));
}

TEST(PosNegThreshold, DropletWithoutAChannelValueIsAnOutOfRangeError)
{
    const auto zoning = threeChannelsThreeChambers();
    try {
        zoning.isInZone(0, 0, dropletWith({{0, 1}, {4, 1}}));
        FAIL() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
}

TEST(PosNegThreshold, SetThresholdFollowsTheLockedFlag)
{
    PosNegThreshold unlocked({0}, 3, false);
    unlocked.setThreshold(0, 1, 500);
    EXPECT_EQ(thresholdsOfChannel(unlocked, 0), (std::vector<std::size_t>{0, 500, 0}));
    unlocked.setChannelThreshold(0, 42);
    EXPECT_EQ(thresholdsOfChannel(unlocked, 0), (std::vector<std::size_t>{42, 42, 42}));

    PosNegThreshold locked({0}, 3, true);
    locked.setThreshold(0, 1, 500);
    EXPECT_EQ(thresholdsOfChannel(locked, 0), (std::vector<std::size_t>{500, 500, 500}));
}

TEST(PosNegThreshold, ChangingTheLockedFlagAlignsOnChamberZero)
{
    for (const bool flag : {false, true}) {
        PosNegThreshold zoning({3}, 3, false);
        zoning.setThreshold(3, 0, 10);
        zoning.setThreshold(3, 1, 20);
        zoning.setThreshold(3, 2, 30);
        zoning.setValuesLockedTogether(flag);
        EXPECT_EQ(zoning.areValuesLockedTogether(), flag);
        EXPECT_EQ(thresholdsOfChannel(zoning, 3), (std::vector<std::size_t>{10, 10, 10})) << flag;
    }
}

TEST(PosNegThreshold, AddedChambersRepeatTheLastThreshold)
{
    PosNegThreshold zoning({0, 1}, 2, false);
    zoning.setThreshold(0, 1, 700);
    zoning.addChambers(2);
    EXPECT_EQ(zoning.chamberCount(), 4U);
    EXPECT_EQ(thresholdsOfChannel(zoning, 0), (std::vector<std::size_t>{0, 700, 700, 700}));

    PosNegThreshold empty({0}, 0, false);
    empty.addChambers(2);
    EXPECT_EQ(thresholdsOfChannel(empty, 0), (std::vector<std::size_t>{0, 0}));
}

TEST(PosNegThreshold, RemovedChamberShiftsTheLaterOnes)
{
    PosNegThreshold zoning({0}, 3, false);
    zoning.setThreshold(0, 0, 10);
    zoning.setThreshold(0, 1, 20);
    zoning.setThreshold(0, 2, 30);
    zoning.removeChamber(0);
    EXPECT_EQ(zoning.chamberCount(), 2U);
    EXPECT_EQ(thresholdsOfChannel(zoning, 0), (std::vector<std::size_t>{20, 30}));
}

TEST(PosNegThreshold, EveryChangeFiresOnceEvenWithoutEffect)
{
    PosNegThreshold zoning({0, 1}, 2, false);
    SignalCounter counter;
    zoning.connectChanged(counter.callback());
    const std::function<void(PosNegThreshold&)> changes[] = {
        [](PosNegThreshold& z) { z.setThreshold(0, 0, 0); },
        [](PosNegThreshold& z) { z.setChannelThreshold(1, 0); },
        [](PosNegThreshold& z) { z.setValuesLockedTogether(false); },
        [](PosNegThreshold& z) { z.addChambers(0); },
        [](PosNegThreshold& z) { z.removeChamber(1); },
    };
    int expected = 0;
    for (const auto& change : changes) {
        change(zoning);
        EXPECT_EQ(counter.count, ++expected);
    }
}

TEST(PosNegThreshold, AssignmentFiresOnlyWhenTheValueDiffers)
{
    PosNegThreshold zoning({0, 1}, 2, false);
    SignalCounter counter;
    zoning.connectChanged(counter.callback());

    zoning = PosNegThreshold({1, 0}, 2, false);
    EXPECT_EQ(counter.count, 0) << "equal zoning";

    PosNegThreshold other({0, 1}, 2, false);
    other.setThreshold(1, 1, 9);
    zoning = other;
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(zoning, other);

    zoning = PosNegThreshold({0, 1}, 2, true); // differs in the flag only
    EXPECT_EQ(counter.count, 2);
    EXPECT_TRUE(zoning.areValuesLockedTogether());
}

TEST(PosNegThreshold, CopiesStartWithoutConnections)
{
    PosNegThreshold zoning({0}, 1, true);
    SignalCounter counter;
    zoning.connectChanged(counter.callback());
    PosNegThreshold copy(zoning);
    PosNegThreshold moved(std::move(copy));
    moved.setChannelThreshold(0, 3);
    EXPECT_EQ(counter.count, 0);
    zoning.setChannelThreshold(0, 3);
    EXPECT_EQ(counter.count, 1);
}

TEST(PosNegThreshold, EqualityComparesCountFlagAndEveryThreshold)
{
    const PosNegThreshold base({0, 2}, 2, false);
    auto otherValue = base;
    otherValue.setThreshold(2, 1, 1);
    auto otherFlag = base;
    otherFlag.setValuesLockedTogether(true);
    EXPECT_EQ(base, PosNegThreshold({2, 0}, 2, false));
    EXPECT_NE(base, otherValue);
    EXPECT_NE(base, otherFlag);
    EXPECT_NE(base, PosNegThreshold({0, 2}, 3, false));
    EXPECT_NE(base, PosNegThreshold({0, 1}, 2, false));
}

TEST(PosNegThresholdDeathTest, ArgumentsOutsideTheZoningEndTheProcess)
{
    const auto zoning = threeChannelsThreeChambers();
    const Droplet droplet = dropletWith({{0, 1}, {2, 1}, {4, 1}});
    EXPECT_DEATH(zoning.isInZone(8, 0, droplet), "precondition");
    EXPECT_DEATH(zoning.isInZone(0, 3, droplet), "precondition");
    EXPECT_DEATH(zoning.zoneName(8), "precondition");
    EXPECT_DEATH(zoning.zoneRanges(0, 3), "precondition");
    EXPECT_DEATH(zoning.thresholdsOfChamber(3), "precondition");
    EXPECT_DEATH(PosNegThreshold(zoning).setThreshold(1, 0, 5), "precondition");
    EXPECT_DEATH(PosNegThreshold(zoning).setThreshold(0, 3, 5), "precondition");
    EXPECT_DEATH(PosNegThreshold(zoning).setChannelThreshold(3, 5), "precondition");
    EXPECT_DEATH(PosNegThreshold(zoning).removeChamber(3), "precondition");
}

} // namespace
