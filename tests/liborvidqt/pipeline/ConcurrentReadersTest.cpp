// Readers on other threads walk the published buffers while the editing thread changes
// zonings, exclusions and the compensation: no reader may see a buffer torn or destroyed.

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/pipeline/MultiChamberDropletIterator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Vostra;
using namespace Vostra::LibOrvidQt;

namespace {

constexpr std::size_t chamberCount = 6;
constexpr std::size_t dropletsPerChamber = 400;

// Thresholds of 0 put every droplet in zone 7, thresholds above every value in zone 0.
Zoning::PosNegThreshold uniformThresholds(std::size_t value)
{
    Zoning::PosNegThreshold thresholds({0, 1, 2}, chamberCount, true);
    for (const std::size_t channel : {0, 1, 2}) {
        thresholds.setChannelThreshold(channel, value);
    }
    return thresholds;
}

// Every droplet of one buffer was zoned by the same zoning: all without zones, all in zone 0
// or all in zone 7; and a chamber never holds more droplets than it has.
bool isWhole(const std::vector<LibOrvid::DropletWithZones>& droplets)
{
    if (droplets.size() > dropletsPerChamber) {
        return false;
    }
    if (droplets.empty()) {
        return true;
    }
    const auto zones = droplets.front().zones;
    if (!(zones.empty() || zones == Vostra::LibOrvid::ZoneList{0} || zones == Vostra::LibOrvid::ZoneList{7})) {
        return false;
    }
    return std::all_of(droplets.begin(), droplets.end(), [&](const auto& droplet) { return droplet.zones == zones; });
}

} // namespace

TEST(ConcurrentReaders, SeeWholeBuffersWhileTheEditorRebuilds)
{
    TestSupport::ExperimentBuilder builder;
    builder.chambers(chamberCount).dropletsPerChamber(dropletsPerChamber).spillover(0, 1, 0.1);
    const auto chambers = builder.buildChambers();
    Data::DropletPipelines pipelines;
    builder.fill(pipelines, chambers);

    std::atomic<bool> editing{true};
    std::atomic<int> tornResults{0};
    std::atomic<std::size_t> walks{0};
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 3; ++reader) {
        readers.emplace_back([&, reader] {
            while (editing.load()) {
                const auto list = pipelines.buffers();
                std::size_t expected = 0;
                for (std::size_t chamber = 0; chamber < list->size(); ++chamber) {
                    if (!isWhole(list->droplets(chamber))) {
                        ++tornResults;
                    }
                    expected += list->droplets(chamber).size();
                }
                const auto range = reader == 0 ? Data::makeAllChambersDropletRange(list)
                                               : Data::makeMultiChamberDropletRange(list, {5, 0, 3, 1, 4, 2});
                std::size_t walked = 0;
                std::uint64_t checksum = 0;
                for (const auto& droplet : range) {
                    checksum += droplet.fluorescence.at(0);
                    ++walked;
                }
                if (walked != expected || (walked != 0 && checksum == 0)) {
                    ++tornResults;
                }
                ++walks;
            }
        });
    }

    const LibOrvid::CompensationWithName spillover{L"spill", LibOrvid::Compensation({1, 0.1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0})};
    const LibOrvid::CompensationWithName identity{L"", LibOrvid::Compensation(3)};
    auto allPositive = uniformThresholds(0);
    auto allNegative = uniformThresholds(1000000);
    for (int round = 0; round < 60; ++round) {
        pipelines.setZoning(round % 2 == 0 ? allPositive : allNegative);
        const auto chamber = static_cast<std::size_t>(round) % chamberCount;
        pipelines.addExclusionPolygon(chamber, TestSupport::squarePolygon(0, 0, 10, 10));
        pipelines.setCompensation(round % 3 == 0 ? spillover : identity);
        if (round % 4 == 3) {
            pipelines.disableUpdates();
            pipelines.clearExclusionPolygons(chamber);
            pipelines.enableUpdates();
        }
    }
    // Let the readers walk the final state too.
    const auto walksBefore = walks.load();
    while (walks.load() < walksBefore + 3) {
        std::this_thread::yield();
    }
    editing = false;
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(tornResults.load(), 0);
    EXPECT_GT(walks.load(), 3u);
}
