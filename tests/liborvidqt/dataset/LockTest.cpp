// Writers on a background thread while a reader on this thread only tries the read lock.

#include "DataSetTestSupport.h"

#include <QReadLocker>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Vostra;
using namespace Vostra::DataSetTests;

namespace {

Experiment experimentWithDroplets(std::size_t chambers)
{
    auto experiment = TestSupport::ExperimentBuilder().channels({0, 1}).chambers(chambers).dropletsPerChamber(500).build();
    setThresholds(experiment, {4000, 4000});
    addPopulation(experiment, {1, 3});
    addPopulation(experiment, {2, 3});
    return experiment;
}

TEST(LockTest, ReadersThatTryTheLockSeeConsistentStatistics)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    ExperimentDataSet dataSet;
    dataSet.setExperiment(contentOf(experimentWithDroplets(3)));

    // The writer waits after each round until the reader has read the state it left, so that
    // every state is read however the threads are scheduled, while the reader keeps trying the
    // lock during the next round.
    constexpr int rounds = 20;
    std::atomic<int> written{0};
    std::atomic<int> readAfter{0};
    std::thread writer([&] {
        for (int round = 0; round < rounds; ++round) {
            if (round % 4 == 0) {
                dataSet.setExperiment(contentOf(experimentWithDroplets(2 + static_cast<std::size_t>(round % 3))));
            } else {
                dataSet.setCompensation({round % 2 == 0 ? L"" : L"M", LibOrvid::Compensation(2)});
            }
            written = round + 1;
            while (readAfter < round + 1) {
                std::this_thread::yield();
            }
        }
    });

    std::size_t reads = 0;
    while (readAfter < rounds) {
        const int writtenBefore = written;
        if (dataSet.lock().tryLockForRead()) {
            const std::size_t chambers = dataSet.chamberCount();
            std::uint64_t droplets = 0;
            for (std::size_t chamber = 0; chamber < chambers; ++chamber) {
                const auto& statistics = dataSet.populationStatistics(LibOrvid::Index(chamber), LibOrvidQt::Population::Index(1));
                EXPECT_LE(statistics.positives, dataSet.chamberDropletCount(LibOrvid::Index(chamber)));
                droplets += dataSet.chamberDropletCount(LibOrvid::Index(chamber));
            }
            EXPECT_EQ(droplets, 500u * chambers);
            dataSet.lock().unlock();
            ++reads;
            readAfter = writtenBefore;
        }
    }
    writer.join();
    EXPECT_GE(reads, static_cast<std::size_t>(rounds));
}

} // namespace
