#include "liborvidqt/zoning/Zoning.h"

#include <gtest/gtest.h>

namespace {

using namespace Vostra::LibOrvidQt::Zoning;
using Vostra::LibOrvid::Droplet;

QPolygonF triangle(double scale)
{
    return QPolygonF({{0, 0}, {scale, 0}, {0, scale}});
}

Zoning thresholdZoning()
{
    PosNegThreshold thresholds({2, 0}, 2, false);
    thresholds.setThreshold(0, 1, 1000);
    thresholds.setThreshold(2, 1, 2000);
    return thresholds;
}

Zoning polygonZoning()
{
    Polygons polygons({2, 0}, 2, false);
    polygons.addZone(2, 0, triangle(100));
    polygons.addZone(0, 2, triangle(200));
    return polygons;
}

TEST(Zoning, OperationsReachTheAlternativeHeld)
{
    const Zoning thresholds = thresholdZoning();
    const Zoning polygons = polygonZoning();

    EXPECT_FALSE(isPolygons(thresholds));
    EXPECT_TRUE(isPolygons(polygons));
    EXPECT_TRUE(isPosNegThreshold(thresholds));
    EXPECT_FALSE(isPosNegThreshold(polygons));
    EXPECT_EQ(zoneCount(thresholds), 4U);
    EXPECT_EQ(zoneCount(polygons), 2U);
    EXPECT_EQ(zoneIds(polygons), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(zoneName(thresholds, 2), QStringLiteral("B0-G1"));
    EXPECT_EQ(zoneName(polygons, 1), QStringLiteral("2"));
    EXPECT_EQ(channels(thresholds), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(channels(polygons), (std::vector<std::size_t>{2, 0}));
    EXPECT_EQ(chamberCount(polygons), 2U);
    EXPECT_FALSE(areValuesLockedTogether(thresholds));

    const Droplet droplet{{0, 0}, {{0, 10}, {2, 2500}}};
    EXPECT_TRUE(isInZone(thresholds, 2, 1, droplet));
    EXPECT_FALSE(isInZone(polygons, 0, 0, droplet)); // (2500, 10) outside the small triangle
    EXPECT_TRUE(isInZone(polygons, 0, 0, Droplet{{0, 0}, {{0, 10}, {2, 20}}}));
}

TEST(Zoning, ChamberIndexesStandForTheirChamberNumber)
{
    const Vostra::LibOrvid::Index second(1, 0);
    const Droplet droplet{{0, 0}, {{0, 10}, {2, 2500}}};
    EXPECT_TRUE(isInZone(thresholdZoning(), 2, second, droplet));  // chamber 1: 1000, 2000
    EXPECT_FALSE(isInZone(thresholdZoning(), 2, Vostra::LibOrvid::Index(0), droplet));
    EXPECT_EQ(boost::get<ChannelRanges>(zoneShape(thresholdZoning(), 1, second)->shape()).at(0).first, 1000U);

    Zoning zoning = thresholdZoning();
    removeChamber(zoning, Vostra::LibOrvid::Index(0));
    EXPECT_EQ(chamberCount(zoning), 1U);
    EXPECT_EQ(boost::get<PosNegThreshold>(zoning).thresholdsOfChamber(0).at(2), 2000U) << "chamber 1 moved down";
}

TEST(Zoning, ChangesReachTheAlternativeAndItsSignal)
{
    for (Zoning zoning : {thresholdZoning(), polygonZoning()}) {
        int changes = 0;
        connectChanged(zoning, [&changes] { ++changes; });
        addChambers(zoning, 2);
        EXPECT_EQ(chamberCount(zoning), 4U);
        removeChamber(zoning, 0);
        EXPECT_EQ(chamberCount(zoning), 3U);
        setValuesLockedTogether(zoning, true);
        EXPECT_TRUE(areValuesLockedTogether(zoning));
        EXPECT_EQ(changes, 3);
    }
}

TEST(Zoning, EraseZoneActsOnPolygonsOnly)
{
    Zoning thresholds = thresholdZoning();
    eraseZone(thresholds, 1);
    EXPECT_TRUE(equals(thresholds, thresholdZoning()));

    Zoning polygons = polygonZoning();
    eraseZone(polygons, 0);
    EXPECT_EQ(zoneCount(polygons), 1U);
    EXPECT_EQ(boost::get<Polygons>(polygons).channelPair(0), (ChannelPair{0, 2}));
}

TEST(Zoning, ZoneShapeOfEachAlternative)
{
    const auto ranges = zoneShape(thresholdZoning(), 1, 1);
    ASSERT_TRUE(ranges);
    const ChannelRanges expected{{0, {1000, 65535}}, {2, {0, 2000}}};
    EXPECT_EQ(boost::get<ChannelRanges>(ranges->shape()), expected);

    // The stored pair (2, 0) and the polygon as drawn, no axis swap.
    const auto polygon = zoneShape(polygonZoning(), 0, 1);
    ASSERT_TRUE(polygon);
    const auto& zone = boost::get<PolygonZone>(polygon->shape());
    EXPECT_EQ(zone.channel_pair, (ChannelPair{2, 0}));
    EXPECT_EQ(zone.polygon, triangle(100));
}

TEST(Zoning, EqualityIgnoresOnlyTheLockedFlag)
{
    const auto withThreshold = [](std::size_t value) {
        Zoning zoning = thresholdZoning();
        boost::get<PosNegThreshold>(zoning).setThreshold(2, 0, value);
        return zoning;
    };
    const auto withPolygons = [](const std::function<void(Polygons&)>& edit) {
        Zoning zoning = polygonZoning();
        edit(boost::get<Polygons>(zoning));
        return zoning;
    };
    Zoning flagOnly = PosNegThreshold({0, 2}, 2, true);
    EXPECT_TRUE(equals(flagOnly, Zoning(PosNegThreshold({0, 2}, 2, false))));
    EXPECT_FALSE(boost::get<PosNegThreshold>(flagOnly) == PosNegThreshold({0, 2}, 2, false))
        << "the threshold zoning's own equality compares the flag";

    const struct {
        const char* name;
        Zoning a, b;
        bool equal;
    } cases[] = {
        {"same thresholds", thresholdZoning(), thresholdZoning(), true},
        {"one threshold differs", thresholdZoning(), withThreshold(1), false},
        {"other chamber count", thresholdZoning(), PosNegThreshold({0, 2}, 3, false), false},
        {"empty kinds", PosNegThreshold({}, 0, true), Polygons({}, 0, true), false},
        {"same polygons", polygonZoning(), polygonZoning(), true},
        {"polygon flag only", polygonZoning(), withPolygons([](Polygons& p) { p.setValuesLockedTogether(false); }), true},
        {"channel order", Polygons({0, 2}, 1, true), Polygons({2, 0}, 1, true), false},
        {"one polygon differs", polygonZoning(),
         withPolygons([](Polygons& p) { p.setPolygon(1, 1, triangle(300), {0, 2}); }), false},
        {"vertex order", polygonZoning(),
         withPolygons([](Polygons& p) { p.setPolygon(0, 0, QPolygonF({{0, 0}, {0, 100}, {100, 0}}), {2, 0}); }), false},
        {"reversed pair", polygonZoning(), withPolygons([](Polygons& p) {
             p.eraseZone(1);
             p.addZone(2, 0, triangle(200));
         }),
         false},
        {"removed zone", polygonZoning(), withPolygons([](Polygons& p) { p.removeZone(0); }), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equals(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(equals(c.b, c.a), c.equal) << c.name;
    }

    Zoning removedA = polygonZoning();
    Zoning removedB = polygonZoning();
    boost::get<Polygons>(removedA).removeZone(0);
    boost::get<Polygons>(removedB).removeZone(0);
    EXPECT_TRUE(equals(removedA, removedB)) << "two removed zones at one index are equal";
}

} // namespace

TEST(Zoning, ThresholdOfAKeyFollowsTheAlternative)
{
    using Vostra::LibOrvid::Index;
    using Vostra::LibOrvidQt::ThresholdKey;
    const Zoning thresholds = thresholdZoning();
    EXPECT_EQ(threshold(thresholds, ThresholdKey{0, Index(1)}), 1000U);
    EXPECT_EQ(threshold(thresholds, ThresholdKey{2, Index(1)}), 2000U);
    EXPECT_EQ(threshold(thresholds, ThresholdKey{2, Index(0)}), 0U);
    try {
        threshold(thresholds, ThresholdKey{1, Index(0)});
        ADD_FAILURE() << "a channel outside the zoning gave a threshold";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }

    // Under polygons every key gives 0, also a channel or a chamber the zoning does not hold.
    const Zoning polygons = polygonZoning();
    for (const ThresholdKey key : {ThresholdKey{0, Index(0)}, ThresholdKey{2, Index(1)}, ThresholdKey{5, Index(9)}}) {
        EXPECT_EQ(threshold(polygons, key), 0U) << key.channel;
    }
}

TEST(Zoning, AThresholdChangeReachesOnlyAThresholdZoning)
{
    using Vostra::LibOrvid::Index;
    using Vostra::LibOrvidQt::ThresholdChange;
    using Vostra::LibOrvidQt::ThresholdKey;
    struct Case {
        bool locked;
        std::vector<std::size_t> expected; // channel 2, chambers 0 .. 2
    };
    for (const Case& c : {Case{false, {0, 777, 0}}, Case{true, {777, 777, 777}}}) {
        Zoning zoning = PosNegThreshold({0, 2}, 3, c.locked);
        int changes = 0;
        connectChanged(zoning, [&changes] { ++changes; });
        applyThresholdChange(zoning, ThresholdChange(2, Index(1), 777));
        EXPECT_EQ(changes, 1) << c.locked;
        for (std::size_t chamber = 0; chamber < 3; ++chamber) {
            EXPECT_EQ(threshold(zoning, ThresholdKey{2, Index(chamber)}), c.expected[chamber]) << c.locked;
            EXPECT_EQ(threshold(zoning, ThresholdKey{0, Index(chamber)}), 0U) << c.locked;
        }
    }

    // Under polygons nothing changes and no signal fires, whatever the key.
    Zoning polygons = polygonZoning();
    const Zoning before = polygons;
    int changes = 0;
    connectChanged(polygons, [&changes] { ++changes; });
    applyThresholdChange(polygons, ThresholdChange(5, Index(9), 777));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(equals(polygons, before));
}
