// The stages of one chamber's chain: exclusion, compensation, zoning, and how their changes
// travel down the chain.

#include "PipelineTestSupport.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/pipeline/ZoningModel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Vostra;
using namespace Vostra::LibOrvidQt::DropletPipeline;
using Vostra::PipelineTests::chamberOf;
using Vostra::PipelineTests::droplet;
using Vostra::TestSupport::squarePolygon;

namespace {

// One chain over a chamber, built as the container builds it.
struct Chain {
    // Each stage takes the one before it, so the chain runs raw, area, compensation, zoning. The
    // zoning index is fixed at 0; tests that need another chamber index build the stages by hand.
    explicit Chain(std::vector<LibOrvid::Droplet> droplets)
        : chamber(chamberOf(std::move(droplets))), raw(*chamber), area(raw), compensation(area),
          zoning(compensation, LibOrvid::Index(0))
    {
    }

    // Walks the last stage, so each result has passed through exclusion, compensation and zoning.
    // The droplets are copied out, and a later change to a stage does not alter a list already
    // taken.
    std::vector<LibOrvid::DropletWithZones> output() const
    {
        std::vector<LibOrvid::DropletWithZones> result;
        const auto [first, last] = zoning.range();
        for (auto position = first; position != last; ++position) {
            result.push_back(*position);
        }
        return result;
    }
    // Reads the area stage directly, so neither compensation nor zoning can affect the result.
    std::vector<LibUtils::Point<std::int32_t, 2>> keptPositions() const
    {
        std::vector<LibUtils::Point<std::int32_t, 2>> result;
        const auto [first, last] = area.range();
        for (auto position = first; position != last; ++position) {
            result.push_back(position->position);
        }
        return result;
    }

    // Members are initialised in this order, whatever the constructor's list says, and destroyed
    // in reverse. Each stage is built from the member above it, so moving one would hand a
    // constructor an object that does not exist yet.
    std::unique_ptr<LibOrvidQt::Data::Chamber> chamber;
    RawDataModel raw;
    AreaFilterModel area;
    CompensationModel compensation;
    ZoningModel zoning;
};

// Gives size * size droplets, row by row, with equal fluorescence, so only the position tells them
// apart.
std::vector<LibOrvid::Droplet> gridOfDroplets(std::int32_t size)
{
    std::vector<LibOrvid::Droplet> droplets;
    for (std::int32_t y = 0; y < size; ++y) {
        for (std::int32_t x = 0; x < size; ++x) {
            droplets.push_back(droplet(x, y, {10, 20, 30}));
        }
    }
    return droplets;
}

LibOrvid::Compensation spilloverOneIntoZero()
{
    // C = [[1, 0.5, 0], [0, 1, 0], [0, 0, 1]], no translation: channel 0 sees half of channel 1.
    return LibOrvid::Compensation({1, 0, 0, 0.5, 1, 0, 0, 0, 1, 0, 0, 0});
}

} // namespace

TEST(AreaFilter, DropsStrictlyInsideKeepsEdgesAndVertices)
{
    // A 5 x 5 grid and the square (1,1)-(3,3): only (2,2) lies strictly inside.
    Chain chain(gridOfDroplets(5));
    EXPECT_EQ(chain.keptPositions().size(), 25u);

    chain.area.addPolygon(squarePolygon(1, 1, 3, 3));
    const auto kept = chain.keptPositions();
    ASSERT_EQ(kept.size(), 24u);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), LibUtils::Point<std::int32_t, 2>(2, 2)), 0);
    // (1,1) and (3,3) are vertices, (2,1) and (3,2) lie on edges; each must still be there once.
    for (const auto& edgeOrVertex : {LibUtils::Point<std::int32_t, 2>(1, 1), LibUtils::Point<std::int32_t, 2>(2, 1),
                                     LibUtils::Point<std::int32_t, 2>(3, 2), LibUtils::Point<std::int32_t, 2>(3, 3)}) {
        EXPECT_EQ(std::count(kept.begin(), kept.end(), edgeOrVertex), 1);
    }
    // Counts the droplets that remain, not the one that was dropped.
    EXPECT_EQ(filteredDropletCount(chain.area), 24);

    // A second square adds the one droplet strictly inside it, (3,1).
    chain.area.addPolygon(squarePolygon(2, 0, 4, 2));
    // (2,2) is a vertex of the second square but stays out because the first still encloses it:
    // one polygon is enough to exclude a droplet. 25 - 2 = 23.
    EXPECT_EQ(chain.keptPositions().size(), 23u);
    EXPECT_EQ(chain.area.polygons().size(), 2u);

    chain.area.clearPolygons();
    EXPECT_EQ(chain.keptPositions().size(), 25u);
}

TEST(AreaFilter, DegeneratePolygonExcludesNothing)
{
    Chain chain(gridOfDroplets(4));
    // Neither shape encloses an area: the first has two points, the second repeats a vertex.
    // Droplets such as (1,1) and (1,0) lie on their lines and must be kept.
    chain.area.addPolygon(LibUtils::Polygon({{0, 0}, {3, 3}}));
    chain.area.addPolygon(LibUtils::Polygon({{0, 0}, {3, 0}, {3, 0}}));
    EXPECT_EQ(chain.keptPositions().size(), 16u);
}

TEST(AreaFilter, BeginSkipsLeadingExcludedDropletsAndEmptyChambersAreEmpty)
{
    // The first two droplets lie inside the square, so the start of the range must already stand
    // on the third, whose channel 0 holds 3.
    Chain chain({droplet(2, 2, {1, 1, 1}), droplet(2, 2, {2, 2, 2}), droplet(9, 9, {3, 3, 3})});
    chain.area.addPolygon(squarePolygon(0, 0, 4, 4));
    const auto [first, last] = chain.area.range();
    // Stops the test before an end iterator is dereferenced.
    ASSERT_NE(first, last);
    EXPECT_EQ(first->fluorescence.at(0), 3u);

    Chain empty({});
    EXPECT_TRUE(empty.output().empty());
    empty.area.addPolygon(squarePolygon(0, 0, 4, 4));
    EXPECT_TRUE(empty.keptPositions().empty());
}

TEST(CompensationStage, CopiesUntilSetThenAppliesTheMatrix)
{
    Chain chain({droplet(1, 2, {1100, 200, 7}), droplet(3, 4, {50, 40, 30})});
    auto out = chain.output();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].fluorescence, chain.chamber->droplets()[0].fluorescence);
    EXPECT_EQ(out[1].fluorescence, chain.chamber->droplets()[1].fluorescence);

    chain.compensation.setCompensation(spilloverOneIntoZero());
    out = chain.output();
    // C^-1 y: channel 0 = 1100 - 0.5 * 200 = 1000; 50 - 20 = 30.
    EXPECT_EQ(out[0].fluorescence, (LibOrvid::FluorescenceByChannel{{0, 1000}, {1, 200}, {2, 7}}));
    EXPECT_EQ(out[1].fluorescence, (LibOrvid::FluorescenceByChannel{{0, 30}, {1, 40}, {2, 30}}));
    // Compensation changes the fluorescence only; the position passes through.
    EXPECT_EQ(out[0].position, (LibUtils::Point<std::int32_t, 2>(1, 2)));
    // The chamber's own droplets stay as they were.
    EXPECT_EQ(chain.chamber->droplets()[0].fluorescence.at(0), 1100u);
}

TEST(CompensationStage, IteratorKeepsTheFunctionItWasMadeWith)
{
    Chain chain({droplet(0, 0, {1100, 200, 7})});
    // This range is taken before the compensation is set and dereferenced after it. It still gives
    // 1100, while a new range gives 1100 - 0.5 * 200 = 1000, so callers must fetch the range again
    // to see a change.
    const auto [first, last] = chain.compensation.range();
    chain.compensation.setCompensation(spilloverOneIntoZero());
    EXPECT_EQ((*first).fluorescence.at(0), 1100u);
    EXPECT_EQ((*chain.compensation.range().first).fluorescence.at(0), 1000u);
    (void)last;
}

TEST(ZoningStage, ThresholdZoningGivesEachDropletItsZoneCode)
{
    // Thresholds 100, 200, 300 on channels 0, 1, 2; a value equal to its threshold is positive.
    LibOrvidQt::Zoning::PosNegThreshold thresholds({0, 1, 2}, 1, true);
    thresholds.setChannelThreshold(0, 100);
    thresholds.setChannelThreshold(1, 200);
    thresholds.setChannelThreshold(2, 300);
    struct Case {
        std::uint64_t c0, c1, c2, zone;
    };
    // The zone number is a sum: channel 0 positive adds 1, channel 1 adds 2, channel 2 adds 4. In
    // the sixth case 5000 and 301 reach their thresholds and 199 misses 200, giving 1 + 4 = 5.
    const std::vector<Case> cases = {{0, 0, 0, 0},       {100, 0, 0, 1},     {99, 200, 0, 2},
                                     {100, 200, 0, 3},   {0, 0, 300, 4},     {5000, 199, 301, 5},
                                     {0, 999, 300, 6},   {100, 200, 300, 7}};
    std::vector<LibOrvid::Droplet> droplets;
    for (const auto& c : cases) {
        droplets.push_back(droplet(0, 0, {c.c0, c.c1, c.c2}));
    }
    Chain chain(droplets);
    // Until a zoning is set, droplets come through with an empty zone list, which differs from a
    // list holding zone 0.
    EXPECT_TRUE(chain.output()[0].zones.empty());

    chain.zoning.setZoning(std::make_shared<const LibOrvidQt::Zoning::Zoning>(thresholds));
    const auto out = chain.output();
    ASSERT_EQ(out.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(out[i].zones, Vostra::LibOrvid::ZoneList{cases[i].zone}) << "case " << i;
        // The same answer as testing every zone.
        for (std::size_t zone = 0; zone < 8; ++zone) {
            // Exactly one of the eight zones may accept the droplet, the one the walk reported.
            EXPECT_EQ(thresholds.isInZone(zone, 0, droplets[i]), zone == cases[i].zone);
        }
    }
}

TEST(ZoningStage, ZoneTestSeesCompensatedValuesOfItsOwnChamber)
{
    // Chamber 1 of the zoning has threshold 1000 on channel 0, chamber 0 has 10.
    LibOrvidQt::Zoning::PosNegThreshold thresholds({0, 1, 2}, 2, false);
    // Arguments are channel, chamber, value. The high limits on channels 1 and 2 keep them
    // negative for chamber 1, so channel 0 alone decides between zone 0 and zone 1.
    thresholds.setThreshold(0, 0, 10);
    thresholds.setThreshold(0, 1, 1000);
    thresholds.setThreshold(1, 1, 100000);
    thresholds.setThreshold(2, 1, 100000);
    auto chamber = chamberOf({droplet(0, 0, {1050, 200, 0})});
    RawDataModel raw(*chamber);
    AreaFilterModel area(raw);
    CompensationModel compensation(area);
    ZoningModel zoning(compensation, LibOrvid::Index(1));
    zoning.setZoning(std::make_shared<const LibOrvidQt::Zoning::Zoning>(thresholds));
    EXPECT_EQ((*zoning.range().first).zones, Vostra::LibOrvid::ZoneList{1});
    // Compensated to 950: below chamber 1's threshold.
    compensation.setCompensation(spilloverOneIntoZero());
    // 1050 - 0.5 * 200 = 950 misses 1000. Chamber 0's threshold of 10 would still give zone 1, and
    // so would the uncompensated 1050, so the result proves both the index and the order of the
    // stages.
    EXPECT_EQ((*zoning.range().first).zones, Vostra::LibOrvid::ZoneList{0});
}

TEST(ZoningStage, PolygonZonesListEveryContainingZoneInZoneOrder)
{
    LibOrvidQt::Zoning::Polygons polygons({0, 1, 2}, 1, true);
    polygons.addZone(0, 1, QPolygonF(QRectF(0, 0, 100, 100)));    // zone 0
    polygons.addZone(1, 2, QPolygonF(QRectF(500, 500, 10, 10)));  // zone 1
    polygons.addZone(0, 1, QPolygonF(QRectF(50, 50, 100, 100)));  // zone 2
    // (75, 75) lies where zones 0 and 2 overlap, from 50 to 100 on both axes, and (25, 25) only in
    // zone 0. The last droplet is tested on channels 1 and 2 for zone 1; its pair on channels 0
    // and 1, (120, 505), is outside the other two.
    Chain chain({droplet(0, 0, {75, 75, 0}), droplet(0, 0, {25, 25, 0}), droplet(0, 0, {300, 300, 300}),
                 droplet(0, 0, {120, 505, 505})});
    chain.zoning.setZoning(std::make_shared<const LibOrvidQt::Zoning::Zoning>(polygons));
    const auto out = chain.output();
    EXPECT_EQ(out[0].zones, (Vostra::LibOrvid::ZoneList{0, 2}));
    EXPECT_EQ(out[1].zones, (Vostra::LibOrvid::ZoneList{0}));
    EXPECT_TRUE(out[2].zones.empty());
    EXPECT_EQ(out[3].zones, (Vostra::LibOrvid::ZoneList{1}));
}

TEST(ZoningStage, MissingChannelValueLeavesTheWalkAsOutOfRange)
{
    // The zoning asks for channel 3, but the droplet carries channels 0, 1 and 2.
    LibOrvidQt::Zoning::PosNegThreshold thresholds({0, 1, 3}, 1, true);
    Chain chain({droplet(0, 0, {1, 2, 3})});
    chain.zoning.setZoning(std::make_shared<const LibOrvidQt::Zoning::Zoning>(thresholds));
    // Setting the zoning must not throw; the error comes up when the walk reaches the droplet, and
    // passes through to the caller.
    EXPECT_THROW(chain.output(), std::out_of_range);
}

TEST(ZoningStage, DecrementedIndexTakesEffectWithoutNewZoning)
{
    LibOrvidQt::Zoning::PosNegThreshold thresholds({0, 1, 2}, 2, false);
    thresholds.setThreshold(0, 0, 10);
    thresholds.setThreshold(0, 1, 1000);
    // Channels 1 and 2 stay negative for both chambers, so only the channel 0 thresholds, 10 and
    // 1000, matter.
    for (const std::size_t channel : {1, 2}) {
        thresholds.setThreshold(channel, 0, 100000);
        thresholds.setThreshold(channel, 1, 100000);
    }
    auto chamber = chamberOf({droplet(0, 0, {500, 0, 0})});
    RawDataModel raw(*chamber);
    AreaFilterModel area(raw);
    CompensationModel compensation(area);
    ZoningModel zoning(compensation, LibOrvid::Index(1));
    zoning.setZoning(std::make_shared<const LibOrvidQt::Zoning::Zoning>(thresholds));
    EXPECT_EQ((*zoning.range().first).zones, Vostra::LibOrvid::ZoneList{0});
    zoning.decrementChamberIndex();
    EXPECT_EQ(zoning.chamberIndex().chamberNumber(), 0u);
    // The same droplet value, 500, misses chamber 1's 1000 but reaches chamber 0's 10. The zoning
    // object was not set again; only the index moved.
    EXPECT_EQ((*zoning.range().first).zones, Vostra::LibOrvid::ZoneList{1});
    ::testing::FLAGS_gtest_death_test_style = "threadsafe"; // other tests started Qt's workers
    // The index is now 0 and cannot go lower.
    EXPECT_DEATH(zoning.decrementChamberIndex(), "precondition");
}

TEST(StageSignals, ChangesReachEveryLaterStageOnceAndClearingFiresNothing)
{
    Chain chain({droplet(0, 0, {1, 2, 3})});
    // A stage that does not fire has no entry, so comparing whole maps also catches signals that
    // should not have come.
    std::map<std::string, int> fired;
    chain.area.connectChanged([&] { ++fired["area"]; });
    chain.compensation.connectChanged([&] { ++fired["compensation"]; });
    chain.zoning.connectChanged([&] { ++fired["zoning"]; });

    // The square does not contain the droplet at (0,0), yet the signal fires: it reports a changed
    // polygon list, not a changed output.
    chain.area.addPolygon(squarePolygon(5, 5, 6, 6));
    EXPECT_EQ(fired, (std::map<std::string, int>{{"area", 1}, {"compensation", 1}, {"zoning", 1}}));
    fired.clear();
    // Clearing is silent, so listeners are not told that excluded droplets are back.
    chain.area.clearPolygons();
    EXPECT_TRUE(fired.empty());
    chain.compensation.setCompensation(LibOrvid::Compensation(3));
    // Changes travel down the chain only: the area stage, which comes earlier, has no entry.
    EXPECT_EQ(fired, (std::map<std::string, int>{{"compensation", 1}, {"zoning", 1}}));
    fired.clear();
    chain.zoning.setZoning(std::make_shared<const LibOrvidQt::Zoning::Zoning>(LibOrvidQt::Zoning::PosNegThreshold()));
    EXPECT_EQ(fired, (std::map<std::string, int>{{"zoning", 1}}));
}
