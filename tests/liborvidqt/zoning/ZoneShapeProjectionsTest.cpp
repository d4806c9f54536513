#include "liborvidqt/zoning/ZoneShapeProjections.h"

#include "liborvidqt/zoning/Polygons.h"
#include "liborvidqt/zoning/PosNegThreshold.h"

#include "ZoningTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace Vostra::LibOrvidQt::Zoning;

using ZoningTests::Vertices;
using ZoningTests::verticesOf;

// The closed ring of a rectangle, starting at (left, bottom).
Vertices ring(double left, double bottom, double right, double top)
{
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}};
}

const QPolygonF drawn({{100, 300}, {400, 500}, {250, 900}});

ZoneShape polygonZone(std::size_t a, std::size_t b)
{
    return ZoneShape(PolygonZone{{a, b}, drawn});
}

// Zone 1 of channels 0 and 1: positive in 0 (threshold 1000), negative in 1 (threshold 2000).
ZoneShape thresholdZone()
{
    PosNegThreshold zoning({0, 1}, 1, true);
    zoning.setChannelThreshold(0, 1000);
    zoning.setChannelThreshold(1, 2000);
    return zoning.zoneRanges(1, 0);
}

TEST(ZoneShapeProjections, ThresholdZoneIsTheRectangleOfItsRanges)
{
    EXPECT_EQ(verticesOf(zonePolygon(thresholdZone(), 0, 1)), ring(1000, 0, 65535, 2000));
    EXPECT_EQ(verticesOf(zonePolygon(thresholdZone(), 1, 0)), ring(0, 1000, 2000, 65535));
}

TEST(ZoneShapeProjections, PolygonZoneOnPlotsOfOtherChannels)
{
    const struct {
        std::size_t x, y;
        Vertices expected;
    } cases[] = {
        {0, 2, verticesOf(drawn)},
        {2, 0, {{300, 100}, {500, 400}, {900, 250}}}, // mirrored across the diagonal
        {0, 1, ring(100, 0, 400, 65535)},             // x is the zone's x: band over 100..400
        {2, 1, ring(300, 0, 900, 65535)},             // x is the zone's y: band over 300..900
        {1, 0, ring(0, 100, 65535, 400)},             // y is the zone's x
        {1, 2, ring(0, 300, 65535, 900)},             // y is the zone's y
        {1, 3, ring(0, 65535, 0, 65535)},             // nothing shared: no area
        {0, 0, ring(100, 0, 400, 65535)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(verticesOf(zonePolygon(polygonZone(0, 2), c.x, c.y)), c.expected) << "plot " << c.x << "," << c.y;
    }
}

TEST(ZoneShapeProjections, VolumesOfThresholdAndPolygonZones)
{
    PosNegThreshold zoning({0, 1, 2}, 1, true);
    zoning.setChannelThreshold(0, 1000);
    zoning.setChannelThreshold(1, 2000);
    zoning.setChannelThreshold(2, 3000);
    const auto ranges = zoneShapes3d(zoning.zoneRanges(5, 0), 2, 1, 0); // positive in 0 and 2
    ASSERT_TRUE(ranges);
    EXPECT_EQ(ranges->first_channel, 2U);
    EXPECT_EQ(ranges->second_channel, 1U);
    EXPECT_EQ(verticesOf(ranges->polygon), ring(3000, 0, 65535, 2000));
    EXPECT_EQ(ranges->low, 1000U);
    EXPECT_EQ(ranges->high, 65535U);

    const auto extruded = zoneShapes3d(polygonZone(0, 2), 0, 1, 2);
    ASSERT_TRUE(extruded);
    EXPECT_EQ(extruded->first_channel, 0U);
    EXPECT_EQ(extruded->second_channel, 2U);
    EXPECT_EQ(verticesOf(extruded->polygon), verticesOf(drawn));
    EXPECT_EQ(extruded->low, 0U);
    EXPECT_EQ(extruded->high, 65535U);
    EXPECT_TRUE(zoneShapes3d(polygonZone(0, 2), 2, 1, 0)) << "any axis order";

    EXPECT_FALSE(zoneShapes3d(polygonZone(0, 2), 0, 1, 3));
}

TEST(ZoneShapeProjections, RangesOfShapes)
{
    const ChannelRanges expected{{0, {1000, 65535}}, {1, {0, 2000}}};
    EXPECT_EQ(rangesOfZoneShape(thresholdZone()), expected);
    EXPECT_TRUE(rangesOfZoneShape(polygonZone(0, 2)).empty());
}

TEST(ZoneShapeProjections, ChannelMissingFromTheRangesIsAnOutOfRangeError)
{
    const std::function<void()> projections[] = {
        [] { zonePolygon(thresholdZone(), 0, 4); },
        [] { zonePolygon(thresholdZone(), 4, 1); },
        [] { zoneShapes3d(thresholdZone(), 0, 1, 4); },
    };
    for (const auto& projection : projections) {
        try {
            projection();
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid map<K, T> key");
        }
    }
}

} // namespace
