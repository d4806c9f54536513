#include "liborvidqt/zoning/Polygons.h"

#include "ZoningTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Vostra::LibOrvidQt::Zoning;
using Vostra::LibOrvid::Droplet;
using ZoningTests::SignalCounter;
using ZoningTests::verticesOf;

QPolygonF square(double left, double bottom, double side)
{
    return QPolygonF({{left, bottom}, {left + side, bottom}, {left + side, bottom + side}, {left, bottom + side}});
}

Droplet dropletAt(std::size_t xChannel, std::uint64_t x, std::size_t yChannel, std::uint64_t y)
{
    return Droplet{{0, 0}, {{xChannel, x}, {yChannel, y}}};
}


TEST(ChannelPairs, SameAndReversedPairs)
{
    const struct {
        ChannelPair a, b;
        bool same;
    } cases[] = {
        {{1, 3}, {3, 1}, true}, {{1, 3}, {1, 3}, true}, {{2, 2}, {2, 2}, true},
        {{1, 3}, {1, 4}, false}, {{1, 3}, {3, 3}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameChannelPair(c.a, c.b), c.same) << c.a.x() << "," << c.a.y() << " / " << c.b.x() << "," << c.b.y();
    }
    EXPECT_TRUE(isReversedChannelPair({1, 3}, {3, 1}));
    EXPECT_FALSE(isReversedChannelPair({1, 3}, {1, 3}));
    EXPECT_TRUE(isReversedChannelPair({2, 2}, {2, 2}));
}

TEST(Polygons, NewZoneHoldsThePolygonForEveryChamber)
{
    Polygons zoning({4, 0, 2}, 3, false);
    EXPECT_EQ(zoning.channels(), (std::vector<std::size_t>{4, 0, 2}));
    EXPECT_EQ(zoning.channelPairCount(), 0U);
    EXPECT_EQ(zoning.addZone(0, 2, square(0, 0, 10)), 0U);
    EXPECT_EQ(zoning.addZone(2, 2, square(5, 5, 10)), 1U);
    EXPECT_EQ(zoning.channelPair(1), (ChannelPair{2, 2}));
    for (std::size_t chamber = 0; chamber < 3; ++chamber) {
        EXPECT_EQ(zoning.polygon(0, chamber, {0, 2}), square(0, 0, 10)) << chamber;
    }

    Polygons noChamber({0, 1}, 0, true);
    noChamber.addZone(0, 1, square(0, 0, 1));
    EXPECT_TRUE(noChamber.isZoneDefined(0));
}

TEST(Polygons, ReversedPairReadsAndWritesInItsOwnAxes)
{
    Polygons zoning({0, 2}, 2, false);
    zoning.addZone(0, 2, QPolygonF({{1, 10}, {2, 20}, {3, 5}}));
    EXPECT_EQ(verticesOf(zoning.polygon(0, 0, {2, 0})),
              (std::vector<std::pair<double, double>>{{10, 1}, {20, 2}, {5, 3}}));

    zoning.setPolygon(0, 1, QPolygonF({{100, 7}, {200, 8}, {300, 9}}), {2, 0});
    EXPECT_EQ(verticesOf(zoning.polygon(0, 1, {0, 2})),
              (std::vector<std::pair<double, double>>{{7, 100}, {8, 200}, {9, 300}}));
    EXPECT_EQ(verticesOf(zoning.polygon(0, 0, {0, 2})),
              (std::vector<std::pair<double, double>>{{1, 10}, {2, 20}, {3, 5}}))
        << "other chamber unchanged";

    // The zone shape is the zone as drawn.
    const ZoneShape shape = zoning.zone(0, 1);
    const auto& zone = boost::get<PolygonZone>(shape.shape());
    EXPECT_EQ(zone.channel_pair, (ChannelPair{0, 2}));
    EXPECT_EQ(verticesOf(zone.polygon), (std::vector<std::pair<double, double>>{{7, 100}, {8, 200}, {9, 300}}));
}

TEST(Polygons, LockedValuesSendAnEditToEveryChamber)
{
    Polygons zoning({0, 1}, 4, true);
    zoning.addZone(0, 1, square(0, 0, 10));
    zoning.setPolygon(0, 3, square(50, 50, 5), {0, 1});
    for (std::size_t chamber = 0; chamber < 4; ++chamber) {
        EXPECT_EQ(zoning.polygon(0, chamber, {0, 1}), square(50, 50, 5)) << chamber;
    }
}

TEST(Polygons, ChangingTheLockedFlagCopiesChamberZero)
{
    for (const bool flag : {false, true}) {
        Polygons zoning({0, 1}, 3, false);
        zoning.addZone(0, 1, square(0, 0, 10));
        zoning.addZone(0, 1, square(0, 0, 20));
        zoning.removeZone(1);
        zoning.setPolygon(0, 0, square(1, 1, 1), {0, 1});
        zoning.setPolygon(0, 2, square(2, 2, 2), {0, 1});
        zoning.setValuesLockedTogether(flag);
        EXPECT_EQ(zoning.areValuesLockedTogether(), flag);
        for (std::size_t chamber = 0; chamber < 3; ++chamber) {
            EXPECT_EQ(zoning.polygon(0, chamber, {0, 1}), square(1, 1, 1)) << chamber;
        }
        EXPECT_FALSE(zoning.isZoneDefined(1));
    }
}

TEST(Polygons, RemovedZonesKeepTheirIdsErasedOnesRenumber)
{
    Polygons zoning({0, 1, 2}, 1, false);
    zoning.addZone(0, 1, square(0, 0, 1));
    zoning.addZone(1, 2, square(0, 0, 2));
    zoning.addZone(0, 2, square(0, 0, 3));

    Polygons removed = zoning;
    removed.removeZone(0);
    EXPECT_EQ(removed.zoneIds(), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_FALSE(removed.isZoneDefined(0));
    EXPECT_EQ(removed.channelPair(0), (ChannelPair{0, 1}));
    EXPECT_EQ(removed.polygon(1, 0, {1, 2}), square(0, 0, 2));

    Polygons erased = zoning;
    erased.eraseZone(0);
    EXPECT_EQ(erased.zoneIds(), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(erased.channelPair(0), (ChannelPair{1, 2}));
    EXPECT_EQ(erased.polygon(1, 0, {0, 2}), square(0, 0, 3));

    EXPECT_EQ(zoning.zoneName(0), QStringLiteral("1"));
    EXPECT_EQ(zoning.zoneName(2), QStringLiteral("3"));
}

TEST(Polygons, ChambersComeAndGoWithTheDefinedZones)
{
    Polygons zoning({0, 1}, 2, false);
    zoning.addZone(0, 1, square(0, 0, 10));
    zoning.addZone(0, 1, square(0, 0, 10));
    zoning.setPolygon(0, 1, square(7, 7, 7), {0, 1});
    zoning.removeZone(1);

    zoning.addChambers(1);
    EXPECT_EQ(zoning.chamberCount(), 3U);
    EXPECT_EQ(zoning.polygon(0, 2, {0, 1}), square(7, 7, 7));
    EXPECT_FALSE(zoning.isZoneDefined(1));

    zoning.removeChamber(0);
    EXPECT_EQ(zoning.chamberCount(), 2U);
    EXPECT_EQ(zoning.polygon(0, 0, {0, 1}), square(7, 7, 7));

    // A zone added without chambers gets empty polygons for later chambers.
    Polygons empty({0, 1}, 0, false);
    empty.addZone(0, 1, square(0, 0, 1));
    empty.addChambers(2);
    EXPECT_TRUE(empty.polygon(0, 1, {0, 1}).isEmpty());
}

TEST(Polygons, DropletsMayLieInSeveralZonesOrNone)
{
    Polygons zoning({0, 1, 2}, 1, false);
    zoning.addZone(0, 1, square(0, 0, 100));
    zoning.addZone(0, 1, square(50, 50, 100));
    zoning.addZone(2, 0, square(0, 0, 100)); // x is channel 2

    const auto zonesOf = [&zoning](const Droplet& droplet) {
        std::vector<std::size_t> zones;
        for (const std::size_t zone : zoning.zoneIds()) {
            if (zoning.isInZone(zone, 0, droplet)) {
                zones.push_back(zone);
            }
        }
        return zones;
    };
    EXPECT_EQ(zonesOf(Droplet{{0, 0}, {{0, 75}, {1, 75}, {2, 500}}}), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(zonesOf(Droplet{{0, 0}, {{0, 10}, {1, 500}, {2, 20}}}), (std::vector<std::size_t>{2}));
    EXPECT_EQ(zonesOf(Droplet{{0, 0}, {{0, 500}, {1, 500}, {2, 500}}}), (std::vector<std::size_t>{}));
}

TEST(Polygons, OverlappingLoopsOfOnePolygonAreOutsideByTheOddEvenRule)
{
    // A pentagram: its centre is crossed twice (inside by the winding rule, outside by odd-even).
    Polygons zoning({0, 1}, 1, false);
    zoning.addZone(0, 1, QPolygonF({{500, 1000}, {794, 95}, {24, 655}, {976, 655}, {206, 95}}));
    EXPECT_FALSE(zoning.isInZone(0, 0, dropletAt(0, 500, 1, 500)));
    EXPECT_TRUE(zoning.isInZone(0, 0, dropletAt(0, 500, 1, 900)));
}

TEST(Polygons, DropletWithoutAChannelValueIsAnOutOfRangeError)
{
    Polygons zoning({0, 1}, 1, false);
    zoning.addZone(0, 1, square(0, 0, 10));
    try {
        zoning.isInZone(0, 0, Droplet{{0, 0}, {{0, 5}}});
        FAIL() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
}

TEST(Polygons, EveryChangeFiresOnce)
{
    Polygons zoning({0, 1}, 2, false);
    SignalCounter counter;
    zoning.connectChanged(counter.callback());
    const std::function<void(Polygons&)> changes[] = {
        [](Polygons& z) { z.addZone(0, 1, square(0, 0, 1)); },
        [](Polygons& z) { z.setPolygon(0, 0, square(0, 0, 1), {0, 1}); },
        [](Polygons& z) { z.setValuesLockedTogether(false); },
        [](Polygons& z) { z.addChambers(1); },
        [](Polygons& z) { z.removeChamber(2); },
        [](Polygons& z) { z.removeZone(0); },
        [](Polygons& z) { z.eraseZone(0); },
    };
    int expected = 0;
    for (const auto& change : changes) {
        change(zoning);
        EXPECT_EQ(counter.count, ++expected);
    }
}

TEST(Polygons, CopyAssignmentAlwaysFiresMoveAssignmentTakesTheConnections)
{
    Polygons zoning({0, 1}, 1, false);
    SignalCounter first;
    zoning.connectChanged(first.callback());

    const Polygons same = zoning;
    zoning = same;
    EXPECT_EQ(first.count, 1) << "copy assignment of an identical zoning";

    Polygons source({0, 1, 2}, 2, true);
    SignalCounter second;
    source.connectChanged(second.callback());
    zoning = std::move(source);
    EXPECT_EQ(first.count, 1) << "move assignment fires nothing";
    EXPECT_EQ(zoning.channels(), (std::vector<std::size_t>{0, 1, 2}));
    zoning.addChambers(1);
    EXPECT_EQ(first.count, 1) << "the former connections are dropped";
    EXPECT_EQ(second.count, 1) << "the source's connections came along";

    Polygons copy(zoning);
    copy.addChambers(1);
    EXPECT_EQ(second.count, 1) << "a copy starts without connections";
}

TEST(PolygonsDeathTest, ArgumentsOutsideTheZoningEndTheProcess)
{
    Polygons zoning({0, 1, 2}, 2, false);
    zoning.addZone(0, 2, square(0, 0, 10));
    zoning.addZone(0, 1, square(0, 0, 10));
    zoning.removeZone(1);
    const Droplet droplet = dropletAt(0, 1, 2, 1);
    EXPECT_DEATH(zoning.polygon(0, 0, {0, 4}), "precondition");
    EXPECT_DEATH(zoning.polygon(0, 0, {0, 1}), "precondition");
    EXPECT_DEATH(zoning.polygon(0, 2, {0, 2}), "precondition");
    EXPECT_DEATH(zoning.polygon(1, 0, {0, 1}), "precondition");
    EXPECT_DEATH(zoning.isInZone(2, 0, droplet), "precondition");
    EXPECT_DEATH(Polygons(zoning).setPolygon(0, 0, square(0, 0, 1), {2, 1}), "precondition");
    EXPECT_DEATH(Polygons(zoning).addZone(0, 3, square(0, 0, 1)), "precondition");
    EXPECT_DEATH(Polygons(zoning).eraseZone(2), "precondition");
    EXPECT_DEATH(isReversedChannelPair({0, 1}, {0, 2}), "precondition");
}

} // namespace
