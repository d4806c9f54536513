// Readers on other threads that hold the read lock while the editing thread changes
// populations, zonings and exclusions without it: every statistics table a reader sees is
// whole, and its counts are those of the droplets it was computed from.

#include "DataSetTestSupport.h"

#include <QReadLocker>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Vostra;
using namespace Vostra::DataSetTests;
using LibOrvidQt::Data::PopulationStatisticsTable;

namespace {

constexpr std::size_t chamberCount = 48;
constexpr std::size_t dropletsPerChamber = 20000;
constexpr std::size_t channelCount = 6;
// The populations that every table holds first: channel 0 positive, and all channels negative.
constexpr std::size_t fixedPopulations = 2;
// The sanitizers slow the edits down some thirty times: under them the same mix of edits runs
// for fewer rounds, so that the test stays within minutes on a small machine.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t editCount = 64;
#else
constexpr std::size_t editCount = 200;
#endif

bool inFixedPopulation(std::size_t population, std::uint64_t zone)
{
    return population == 0 ? (zone & 1u) != 0 : zone == 0;
}

Experiment sixChannelExperiment()
{
    auto experiment = TestSupport::ExperimentBuilder()
                          .channels({0, 1, 2, 3, 4, 5})
                          .chambers(chamberCount)
                          .dropletsPerChamber(dropletsPerChamber)
                          .build();
    setThresholds(experiment, std::vector<std::size_t>(channelCount, 4000));
    std::vector<std::size_t> channelZeroPositive;
    for (std::size_t zone = 1; zone < (std::size_t{1} << channelCount); zone += 2) {
        channelZeroPositive.push_back(zone);
    }
    addPopulation(experiment, channelZeroPositive);
    addPopulation(experiment, {0});
    return experiment;
}

// What is wrong with a table a reader got; empty when nothing is. Readers cannot stop the
// test from their threads, so they report in text. The positives of the fixed populations are
// counted again in the droplets of `countedChamber` only, which keeps a read short.
std::string faultOf(const PopulationStatisticsTable& table, std::size_t countedChamber)
{
    if (table.chamberCount() != chamberCount) {
        return "rows: " + std::to_string(table.chamberCount());
    }
    const std::size_t populations = table.rows().front().cells.size();
    if (populations < fixedPopulations) {
        return "populations: " + std::to_string(populations);
    }
    const auto source = table.sourceBuffers();
    for (std::size_t chamber = 0; chamber < chamberCount; ++chamber) {
        const auto& row = table.rows()[chamber];
        if (row.cells.size() != populations) {
            return "ragged row " + std::to_string(chamber);
        }
        for (const auto& cell : row.cells) {
            // Threshold zones do not overlap and no population has specific negatives.
            if (cell.positives + cell.negatives != row.droplet_count) {
                return "cell sum in chamber " + std::to_string(chamber);
            }
        }
        if (!source) {
            continue;
        }
        const auto& droplets = source->droplets(chamber);
        if (droplets.size() != row.droplet_count) {
            return "droplet count of chamber " + std::to_string(chamber);
        }
        if (chamber != countedChamber) {
            continue;
        }
        for (std::size_t population = 0; population < fixedPopulations; ++population) {
            const auto inside = std::count_if(droplets.begin(), droplets.end(), [population](const auto& droplet) {
                return std::any_of(droplet.zones.begin(), droplet.zones.end(),
                                   [population](std::uint64_t zone) { return inFixedPopulation(population, zone); });
            });
            if (static_cast<std::uint64_t>(inside) != row.cells[population].positives) {
                return "positives of population " + std::to_string(population) + " in chamber " +
                       std::to_string(chamber);
            }
        }
    }
    return {};
}

TEST(ConcurrentReadersTest, ReadersHoldingTheReadLockSeeOnlyWholeTables)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    ExperimentDataSet dataSet;
    dataSet.setExperiment(contentOf(sixChannelExperiment()));

    std::atomic<bool> done{false};
    std::atomic<std::size_t> reads{0};
    std::atomic<std::size_t> readsWithSource{0};
    std::mutex faultsMutex;
    std::vector<std::string> faults;
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 4; ++reader) {
        readers.emplace_back([&, reader] {
            for (std::size_t read = static_cast<std::size_t>(reader); !done; ++read) {
                {
                    QReadLocker locker(&dataSet.lock());
                    const auto table = dataSet.statistics();
                    const auto buffers = dataSet.pipelines().buffers();
                    auto fault = faultOf(*table, read % chamberCount);
                    if (buffers->size() != chamberCount) {
                        fault = "buffers of " + std::to_string(buffers->size()) + " chambers";
                    }
                    if (!fault.empty()) {
                        const std::lock_guard<std::mutex> guard(faultsMutex);
                        faults.push_back(std::move(fault));
                    }
                    readsWithSource += table->sourceBuffers() ? 1 : 0;
                }
                ++reads;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }

    std::size_t readsAtStart = 0;
    while ((readsAtStart = reads) < 4) {
        std::this_thread::yield();
    }
    // The editing thread: every kind of edit that publishes statistics, none of them locking.
    // Per round of 32: four populations come and go, one zoning is applied, and the other edits
    // set or clear exclusions.
    const auto removeLastPopulation = [&dataSet] {
        dataSet.removePopulation(LibOrvidQt::Population::Index(dataSet.populationCount() - 1));
    };
    for (std::size_t edit = 0; edit < editCount; ++edit) {
        const std::size_t step = edit % 32;
        if (step % 8 == 0) {
            dataSet.addPopulation();
        } else if (step % 8 == 4) {
            removeLastPopulation();
        } else if (step == 31) {
            boost::get<LibOrvidQt::Zoning::PosNegThreshold>(dataSet.experiment().temporaryZoning())
                .setChannelThreshold(edit % channelCount, edit % 64 < 32 ? 3000 : 5000);
            dataSet.applyTemporaryZoning();
        } else {
            const LibUtils::PolygonContainer_t corner{TestSupport::squarePolygon(0, 0, 60, 60)};
            dataSet.setExlusionPolygons(LibOrvid::Index(edit % chamberCount),
                                        step % 4 == 1 ? corner : LibUtils::PolygonContainer_t{});
        }
    }
    done = true;
    for (auto& reader : readers) {
        reader.join();
    }

    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_GT(reads.load(), readsAtStart) << "readers read while the edits ran";
    EXPECT_GT(readsWithSource.load(), 0u) << "some tables were checked against their droplets";
    EXPECT_EQ(dataSet.populationCount(), fixedPopulations);
    for (std::size_t chamber = 0; chamber < chamberCount; ++chamber) {
        EXPECT_EQ(faultOf(*dataSet.statistics(), chamber), "");
    }
}

} // namespace
