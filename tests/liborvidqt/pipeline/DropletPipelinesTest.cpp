// The container of the chambers' chains and the buffers it publishes.

#include "PipelineTestSupport.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/pipeline/DropletPipelines.h"
#include "liborvidqt/zoning/Polygons.h"
#include "liborvidqt/zoning/PosNegThreshold.h"

#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

using namespace Vostra;
using Vostra::LibOrvidQt::Data::DropletPipelines;
using Vostra::PipelineTests::chamberOf;
using Vostra::PipelineTests::droplet;
using Vostra::TestSupport::squarePolygon;

namespace {

// Three chambers of a 5 x 5 grid of droplets (x + 5y in every channel), in a container.
struct ThreeChambers {
    ThreeChambers()
    {
        for (int chamber = 0; chamber < 3; ++chamber) {
            std::vector<LibOrvid::Droplet> droplets;
            for (std::int32_t y = 0; y < 5; ++y) {
                for (std::int32_t x = 0; x < 5; ++x) {
                    const auto value = static_cast<std::uint64_t>(x + 5 * y + 100 * chamber);
                    droplets.push_back(droplet(x, y, {value, value, value}));
                }
            }
            chambers.push_back(chamberOf(std::move(droplets)));
            pipelines.addChamber(*chambers.back());
        }
    }
    std::size_t buffered(std::size_t chamber) const { return pipelines.buffers()->droplets(chamber).size(); }

    std::vector<std::unique_ptr<LibOrvidQt::Data::Chamber>> chambers;
    DropletPipelines pipelines;
};

// Thresholds of 0 put every droplet in zone 7, higher ones than every value in zone 0.
LibOrvidQt::Zoning::PosNegThreshold thresholdsOfThreeChambers(std::size_t value)
{
    LibOrvidQt::Zoning::PosNegThreshold thresholds({0, 1, 2}, 3, true);
    for (const std::size_t channel : {0, 1, 2}) {
        thresholds.setChannelThreshold(channel, value);
    }
    return thresholds;
}

// Where the droplets of the list's buffers lie.
std::set<const LibOrvid::DropletWithZones*> memoryOf(const LibOrvidQt::DropletPipeline::BufferList& list)
{
    std::set<const LibOrvid::DropletWithZones*> memory;
    for (std::size_t chamber = 0; chamber < list->size(); ++chamber) {
        memory.insert(list->droplets(chamber).data());
    }
    return memory;
}

LibOrvid::CompensationWithName halvingSpillover()
{
    return {L"spill.zvm", LibOrvid::Compensation({1, 0, 0, 0.5, 1, 0, 0, 0, 1, 0, 0, 0})};
}

} // namespace

TEST(DropletPipelines, EmptyContainerHasNoBuffers)
{
    DropletPipelines pipelines;
    pipelines.enableUpdates();
    pipelines.setZoning(LibOrvidQt::Zoning::PosNegThreshold());
    EXPECT_EQ(pipelines.chamberCount(), 0u);
    EXPECT_EQ(pipelines.bufferModel().chamberCount(), 0u);
    EXPECT_TRUE(pipelines.buffers()->empty());
}

TEST(DropletPipelines, NewChamberIsBufferedAtOnceWithTheChainDefaults)
{
    ThreeChambers fixture;
    fixture.pipelines.setCompensation(halvingSpillover());
    fixture.pipelines.disableUpdates();
    auto extra = chamberOf({droplet(1, 1, {100, 60, 1})});
    fixture.pipelines.addChamber(*extra);
    const auto list = fixture.pipelines.buffers();
    ASSERT_EQ(list->size(), 4u);
    const auto& added = list->droplets(3);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].fluorescence, extra->droplets()[0].fluorescence); // not compensated
    EXPECT_TRUE(added[0].zones.empty());
    EXPECT_EQ(fixture.pipelines.bufferModel().input(3).chamberIndex().chamberNumber(), 3u);
}

TEST(DropletPipelines, ExclusionRemovesTheInsideCount)
{
    ThreeChambers fixture;
    EXPECT_EQ(fixture.pipelines.removedDropletCount(1), 0);
    // 3 x 3 droplets strictly inside (0,0)-(4,4); the second square overlaps it in (3,3).
    fixture.pipelines.addExclusionPolygon(1, squarePolygon(0, 0, 4, 4));
    fixture.pipelines.addExclusionPolygon(1, squarePolygon(2, 2, 5, 5));
    EXPECT_EQ(fixture.pipelines.removedDropletCount(1), 9 + 3);
    EXPECT_EQ(fixture.buffered(1), 25u - 12u);
    EXPECT_EQ(fixture.buffered(0), 25u);
    EXPECT_EQ(fixture.pipelines.exclusionPolygons(1).size(), 2u);

    fixture.pipelines.clearExclusionPolygons(1);
    EXPECT_TRUE(fixture.pipelines.exclusionPolygons(1).empty());
    EXPECT_EQ(fixture.buffered(1), 13u); // clearing rebuilds nothing
}

TEST(DropletPipelines, ExclusionRebuildsOnlyItsChamber)
{
    ThreeChambers fixture;
    const auto before = fixture.pipelines.buffers();
    fixture.pipelines.addExclusionPolygon(2, squarePolygon(0, 0, 4, 4));
    const auto after = fixture.pipelines.buffers();
    EXPECT_EQ(&after->buffer(0), &before->buffer(0));
    EXPECT_EQ(&after->buffer(1), &before->buffer(1));
    EXPECT_NE(&after->buffer(2), &before->buffer(2));
    // A reader that kept the old list still sees the old buffer, whole.
    EXPECT_EQ(before->droplets(2).size(), 25u);
    EXPECT_EQ(after->droplets(2).size(), 16u);
}

TEST(DropletPipelines, RebuildsReuseTheMemoryOfBuffersNobodyHoldsAndNeverOfHeldOnes)
{
    ThreeChambers fixture;
    const auto held = fixture.pipelines.buffers();
    const std::vector<LibOrvid::DropletWithZones> heldDroplets = held->droplets(1);
    const auto heldMemory = memoryOf(held);

    fixture.pipelines.setZoning(thresholdsOfThreeChambers(0));
    const auto first = memoryOf(fixture.pipelines.buffers());
    // Built while the first list is still published.
    fixture.pipelines.setZoning(thresholdsOfThreeChambers(1000));
    const auto second = memoryOf(fixture.pipelines.buffers());
    // The first list was released once the second was published.
    fixture.pipelines.setZoning(thresholdsOfThreeChambers(0));
    const auto third = fixture.pipelines.buffers();

    EXPECT_EQ(memoryOf(third), first);
    for (const auto* memory : heldMemory) {
        EXPECT_EQ(first.count(memory) + second.count(memory), 0u);
    }
    // The reused memory holds the new droplets only; the held list is as it was.
    for (std::size_t chamber = 0; chamber < 3; ++chamber) {
        ASSERT_EQ(third->droplets(chamber).size(), 25u);
        for (const auto& processed : third->droplets(chamber)) {
            EXPECT_EQ(processed.zones, Vostra::LibOrvid::ZoneList{7});
        }
    }
    ASSERT_EQ(held->droplets(1).size(), heldDroplets.size());
    for (std::size_t i = 0; i < heldDroplets.size(); ++i) {
        EXPECT_EQ(held->droplets(1)[i].fluorescence, heldDroplets[i].fluorescence);
        EXPECT_TRUE(held->droplets(1)[i].zones.empty());
    }
}

TEST(DropletPipelines, DisabledUpdatesDeferChangesUntilEnabled)
{
    ThreeChambers fixture;
    fixture.pipelines.disableUpdates();
    fixture.pipelines.addExclusionPolygon(0, squarePolygon(0, 0, 4, 4));
    EXPECT_EQ(fixture.buffered(0), 25u);
    EXPECT_EQ(fixture.pipelines.removedDropletCount(0), 0);
    fixture.pipelines.enableUpdates();
    EXPECT_EQ(fixture.buffered(0), 16u);
    EXPECT_EQ(fixture.pipelines.removedDropletCount(0), 9);
}

TEST(DropletPipelines, CompensationAndZoningRebuildOnceAndLeaveUpdatesOn)
{
    ThreeChambers fixture;
    fixture.pipelines.disableUpdates();
    const auto before = fixture.pipelines.buffers();
    fixture.pipelines.setCompensation(halvingSpillover());
    EXPECT_TRUE(fixture.pipelines.updatesEnabled());
    EXPECT_EQ(fixture.pipelines.compensation(), halvingSpillover());
    const auto compensated = fixture.pipelines.buffers();
    EXPECT_NE(compensated, before);
    // Droplet (4,4) of chamber 2: 224 in every channel; channel 0 becomes 224 - 112 = 112.
    EXPECT_EQ(compensated->droplets(2)[24].fluorescence.at(0), 112u);

    LibOrvidQt::Zoning::PosNegThreshold thresholds({0, 1, 2}, 3, true);
    thresholds.setChannelThreshold(0, 50);
    thresholds.setChannelThreshold(1, 120);
    thresholds.setChannelThreshold(2, 1000);
    fixture.pipelines.disableUpdates();
    fixture.pipelines.setZoning(thresholds);
    EXPECT_TRUE(fixture.pipelines.updatesEnabled());
    // The zoning was copied: changing the original afterwards changes nothing.
    thresholds.setChannelThreshold(0, 0);
    fixture.pipelines.enableUpdates();
    const auto zoned = fixture.pipelines.buffers();
    EXPECT_EQ(zoned->droplets(2)[24].zones, Vostra::LibOrvid::ZoneList{3}); // 112 >= 50, 224 >= 120
    EXPECT_EQ(zoned->droplets(0)[0].zones, Vostra::LibOrvid::ZoneList{0});
    for (std::size_t chamber = 0; chamber < 3; ++chamber) {
        for (const auto& processed : zoned->droplets(chamber)) {
            EXPECT_EQ(processed.zones.size(), 1u);
        }
    }
}

TEST(DropletPipelines, RemovingAChamberShiftsTheLaterChainsWithoutRebuilding)
{
    ThreeChambers fixture;
    LibOrvidQt::Zoning::PosNegThreshold thresholds({0, 1, 2}, 3, false);
    for (std::size_t channel = 0; channel < 3; ++channel) {
        thresholds.setThreshold(channel, 0, 1000);
        thresholds.setThreshold(channel, 1, 1000);
        thresholds.setThreshold(channel, 2, 0);
    }
    fixture.pipelines.setZoning(thresholds);
    fixture.pipelines.addExclusionPolygon(2, squarePolygon(0, 0, 4, 4));
    const auto before = fixture.pipelines.buffers();

    fixture.pipelines.removeChamber(1);
    ASSERT_EQ(fixture.pipelines.chamberCount(), 2u);
    const auto after = fixture.pipelines.buffers();
    ASSERT_EQ(after->size(), 2u);
    EXPECT_EQ(&after->buffer(1), &before->buffer(2));
    EXPECT_EQ(fixture.pipelines.bufferModel().input(1).chamberIndex().chamberNumber(), 1u);
    EXPECT_EQ(fixture.pipelines.exclusionPolygons(1).size(), 1u);
    EXPECT_EQ(fixture.pipelines.removedDropletCount(1), 9);

    // Rebuilt, the moved chamber still classifies with its own thresholds (all positive).
    fixture.pipelines.enableUpdates();
    EXPECT_EQ(fixture.pipelines.buffers()->droplets(1)[0].zones, Vostra::LibOrvid::ZoneList{7});
    EXPECT_EQ(fixture.pipelines.buffers()->droplets(0)[0].zones, Vostra::LibOrvid::ZoneList{0});
}

TEST(DropletPipelines, ClearKeepsCompensationAndSwitch)
{
    ThreeChambers fixture;
    fixture.pipelines.setCompensation(halvingSpillover());
    fixture.pipelines.disableUpdates();
    fixture.pipelines.clear();
    EXPECT_EQ(fixture.pipelines.chamberCount(), 0u);
    EXPECT_TRUE(fixture.pipelines.buffers()->empty());
    EXPECT_FALSE(fixture.pipelines.updatesEnabled());
    EXPECT_EQ(fixture.pipelines.compensation(), halvingSpillover());
}

TEST(DropletPipelines, FailedRebuildKeepsThePublishedBuffers)
{
    ThreeChambers fixture;
    const auto before = fixture.pipelines.buffers();
    // The droplets have no value for channel 7.
    EXPECT_THROW(fixture.pipelines.setZoning(LibOrvidQt::Zoning::PosNegThreshold({0, 7}, 3, true)),
                 std::out_of_range);
    EXPECT_EQ(fixture.pipelines.buffers(), before);
}

TEST(DropletPipelinesDeathTest, PositionsOutsideTheListEndTheProcess)
{
    // Qt's worker threads are running: the death test re-runs the program instead of forking.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(ThreeChambers().pipelines.addExclusionPolygon(3, squarePolygon(0, 0, 1, 1)), "precondition");
    EXPECT_DEATH(ThreeChambers().pipelines.removeChamber(3), "precondition");
    EXPECT_DEATH((void)ThreeChambers().pipelines.removedDropletCount(5), "precondition");
}

// The buffers are built in place, not through the chain's lazy range; both must give the same
// droplets, whatever the chain holds.
TEST(DropletPipelines, BuffersHoldWhatTheChainsRangeYields)
{
    TestSupport::ExperimentBuilder builder;
    builder.chambers(3).dropletsPerChamber(400).channels({0, 2, 4}).spillover(0, 2, 0.2).seed(7);
    builder.exclusion(1, squarePolygon(10, 10, 60, 60));
    const auto chambers = builder.buildChambers();
    DropletPipelines pipelines;
    builder.fill(pipelines, chambers);
    pipelines.setCompensation({L"spill", LibOrvid::Compensation({1, 0.2, 0, 0, 1, 0, 0, 0, 1, 100, 100, 100})});

    LibOrvidQt::Zoning::PosNegThreshold thresholds({0, 2, 4}, 3, false);
    thresholds.setThreshold(0, 1, 2000);
    thresholds.setThreshold(2, 1, 3000);
    LibOrvidQt::Zoning::Polygons polygons({0, 2, 4}, 3, true);
    polygons.addZone(0, 2, QPolygonF(QRectF(0, 0, 3000, 3000)));
    polygons.addZone(0, 2, QPolygonF(QRectF(1000, 1000, 9000, 9000)));
    for (const LibOrvidQt::Zoning::Zoning& zoning :
         {LibOrvidQt::Zoning::Zoning(thresholds), LibOrvidQt::Zoning::Zoning(polygons)}) {
        pipelines.setZoning(zoning);
        const auto buffers = pipelines.buffers();
        std::vector<LibOrvid::ZoneList> zoneLists;
        for (std::size_t chamber = 0; chamber < chambers.size(); ++chamber) {
            const auto [first, last] = pipelines.bufferModel().input(chamber).range();
            std::vector<LibOrvid::DropletWithZones> walked;
            for (auto position = first; position != last; ++position) {
                walked.push_back(*position);
            }
            const auto& buffered = buffers->droplets(chamber);
            for (const auto& droplet : walked) {
                if (std::find(zoneLists.begin(), zoneLists.end(), droplet.zones) == zoneLists.end()) {
                    zoneLists.push_back(droplet.zones);
                }
            }
            ASSERT_EQ(buffered.size(), walked.size()) << "chamber " << chamber;
            for (std::size_t i = 0; i < walked.size(); ++i) {
                EXPECT_EQ(buffered[i].position, walked[i].position);
                EXPECT_EQ(buffered[i].fluorescence, walked[i].fluorescence);
                EXPECT_EQ(buffered[i].zones, walked[i].zones);
            }
        }
        // The zoning sorted the droplets into different zones.
        EXPECT_GT(zoneLists.size(), 2u);
    }
    EXPECT_GT(pipelines.removedDropletCount(1), 0);
}

// A zoning change keeps the filtered, compensated droplets of the buffers and finds only their
// zones; every exclusion edit that has not rebuilt its chamber yet must still reach the buffers.
TEST(DropletPipelines, ZoningChangeAfterPendingExclusionEditsBuffersWhatTheChainsYield)
{
    struct Edit {
        const char* name;
        std::function<void(DropletPipelines&)> apply;
    };
    const std::vector<Edit> edits = {
        {"nothing", [](DropletPipelines&) {}},
        {"a polygon added while updates are off",
         [](DropletPipelines& pipelines) {
             pipelines.disableUpdates();
             pipelines.addExclusionPolygon(1, squarePolygon(0, 0, 80, 80));
         }},
        {"the polygons cleared", [](DropletPipelines& pipelines) { pipelines.clearExclusionPolygons(1); }},
        {"the polygons cleared while updates are off",
         [](DropletPipelines& pipelines) {
             pipelines.disableUpdates();
             pipelines.clearExclusionPolygons(1);
         }},
        {"a polygon added with updates on",
         [](DropletPipelines& pipelines) { pipelines.addExclusionPolygon(1, squarePolygon(0, 0, 80, 80)); }},
    };
    for (const auto& edit : edits) {
        TestSupport::ExperimentBuilder builder;
        builder.chambers(3).dropletsPerChamber(400).channels({0, 2, 4}).spillover(0, 2, 0.2).seed(11);
        builder.exclusion(1, squarePolygon(10, 10, 60, 60));
        const auto chambers = builder.buildChambers();
        DropletPipelines pipelines;
        builder.fill(pipelines, chambers);
        pipelines.setCompensation({L"spill", LibOrvid::Compensation({1, 0.2, 0, 0, 1, 0, 0, 0, 1, 100, 100, 100})});
        const auto excludedFirst = pipelines.removedDropletCount(1);
        ASSERT_GT(excludedFirst, 0);

        edit.apply(pipelines);
        LibOrvidQt::Zoning::PosNegThreshold thresholds({0, 2, 4}, 3, true);
        thresholds.setChannelThreshold(0, 2000);
        thresholds.setChannelThreshold(4, 3000);
        pipelines.setZoning(thresholds);

        const auto buffers = pipelines.buffers();
        std::set<std::uint64_t> zones;
        for (std::size_t chamber = 0; chamber < chambers.size(); ++chamber) {
            const auto [first, last] = pipelines.bufferModel().input(chamber).range();
            const auto& buffered = buffers->droplets(chamber);
            std::size_t i = 0;
            for (auto position = first; position != last; ++position, ++i) {
                const LibOrvid::DropletWithZones walked = *position;
                ASSERT_LT(i, buffered.size()) << edit.name << ", chamber " << chamber;
                EXPECT_EQ(buffered[i].position, walked.position) << edit.name;
                EXPECT_EQ(buffered[i].fluorescence, walked.fluorescence) << edit.name;
                EXPECT_EQ(buffered[i].zones, walked.zones) << edit.name;
                zones.insert(walked.zones.begin(), walked.zones.end());
            }
            EXPECT_EQ(i, buffered.size()) << edit.name << ", chamber " << chamber;
        }
        EXPECT_GT(zones.size(), 2u) << edit.name;
        const bool added = std::string(edit.name).find("added") != std::string::npos;
        if (added) {
            EXPECT_GT(pipelines.removedDropletCount(1), excludedFirst) << edit.name;
        } else if (std::string(edit.name).find("cleared") != std::string::npos) {
            EXPECT_EQ(pipelines.removedDropletCount(1), 0) << edit.name;
        } else {
            EXPECT_EQ(pipelines.removedDropletCount(1), excludedFirst) << edit.name;
        }
    }
}

// Rezoning alternately between two zonings writes the zones into the memory of released
// buffers of the same values ("high", "high again"); a matrix change of the same droplet count
// draws new values, and the old values' memory then taken must be written whole. A reader
// holding an older list keeps its droplets and zones through all of it. Every buffer's zone
// tags, noted while it was zoned, give each droplet's zone list.
TEST(DropletPipelines, RezoningIntoReleasedMemoryOfTheSameValuesGivesWhatTheChainsYield)
{
    TestSupport::ExperimentBuilder builder;
    builder.chambers(3).dropletsPerChamber(400).channels({0, 2, 4}).spillover(0, 2, 0.2).seed(5);
    const auto chambers = builder.buildChambers();
    DropletPipelines pipelines;
    builder.fill(pipelines, chambers);
    LibOrvidQt::Zoning::PosNegThreshold low({0, 2, 4}, 3, true);
    LibOrvidQt::Zoning::PosNegThreshold high({0, 2, 4}, 3, true);
    for (const std::size_t channel : {0, 2, 4}) {
        low.setChannelThreshold(channel, 1500);
        high.setChannelThreshold(channel, 4000);
    }
    LibOrvidQt::Zoning::Polygons overlapping({0, 2, 4}, 3, true);
    overlapping.addZone(0, 2, QPolygonF(QRectF(0, 0, 3000, 3000)));
    overlapping.addZone(0, 2, QPolygonF(QRectF(1000, 1000, 9000, 9000)));
    pipelines.setZoning(low);
    const auto heldLow = pipelines.buffers();
    const std::vector<LibOrvid::DropletWithZones> heldDroplets = heldLow->droplets(2);

    const auto expectWhatTheChainsYield = [&](const std::string& step) {
        const auto buffers = pipelines.buffers();
        std::set<LibOrvid::ZoneList> zoneLists;
        for (std::size_t chamber = 0; chamber < chambers.size(); ++chamber) {
            const auto [first, last] = pipelines.bufferModel().input(chamber).range();
            const auto& buffered = buffers->droplets(chamber);
            const auto& tags = buffers->buffer(chamber).zoneTags();
            ASSERT_EQ(tags.tags().size(), buffered.size()) << step;
            std::size_t i = 0;
            for (auto position = first; position != last; ++position, ++i) {
                const LibOrvid::DropletWithZones walked = *position;
                ASSERT_LT(i, buffered.size()) << step;
                EXPECT_EQ(buffered[i].position, walked.position) << step;
                EXPECT_EQ(buffered[i].fluorescence, walked.fluorescence) << step;
                EXPECT_EQ(buffered[i].zones, walked.zones) << step;
                ASSERT_LT(tags.tags()[i], tags.lists().size()) << step;
                EXPECT_EQ(tags.lists()[tags.tags()[i]], walked.zones) << step;
                zoneLists.insert(walked.zones);
            }
            EXPECT_EQ(i, buffered.size()) << step;
            // Each distinct list once.
            EXPECT_EQ(std::set<LibOrvid::ZoneList>(tags.lists().begin(), tags.lists().end()).size(), tags.lists().size())
                << step;
        }
        EXPECT_GT(zoneLists.size(), 2u) << step;
    };
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"high", [&] { pipelines.setZoning(high); }},
        {"low again", [&] { pipelines.setZoning(low); }},
        {"high again", [&] { pipelines.setZoning(high); }},
        {"new matrix", [&] {
             pipelines.setCompensation({L"spill", LibOrvid::Compensation({1, 0.2, 0, 0, 1, 0, 0, 0, 1, 300, 0, 0})});
         }},
        {"low after the matrix", [&] { pipelines.setZoning(low); }},
        {"high after the matrix", [&] { pipelines.setZoning(high); }},
        {"low once more", [&] { pipelines.setZoning(low); }},
        // Droplets in both squares have a list of two zones, those outside none.
        {"overlapping polygons", [&] { pipelines.setZoning(overlapping); }},
        {"overlapping polygons again", [&] { pipelines.setZoning(overlapping); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        expectWhatTheChainsYield(name);
    }
    ASSERT_EQ(heldLow->droplets(2).size(), heldDroplets.size());
    for (std::size_t i = 0; i < heldDroplets.size(); ++i) {
        EXPECT_EQ(heldLow->droplets(2)[i].fluorescence, heldDroplets[i].fluorescence);
        EXPECT_EQ(heldLow->droplets(2)[i].zones, heldDroplets[i].zones);
    }
}
