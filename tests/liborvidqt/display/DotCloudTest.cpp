#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/display/DotClassTable.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/display/DotCloud.h"
#include "liborvidqt/display/DotSeries.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/UniformThresholds.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace Vostra;
using namespace Vostra::LibOrvidQt;
using Data::ExperimentDataSet;

std::unique_ptr<ExperimentDataSet> cloudDataSet(std::size_t chambers, std::size_t droplets)
{
    auto experiment =
        TestSupport::ExperimentBuilder().channels({0, 1, 2}).chambers(chambers).dropletsPerChamber(droplets).build();
    // Thresholds between the builder's clusters: droplets in every zone.
    experiment.resetZoning(TestSupport::uniformThresholdZoning({0, 1, 2}, chambers, true, 4000));
    auto dataSet = std::make_unique<ExperimentDataSet>();
    dataSet->setExperiment(Data::ExperimentContent(std::move(experiment),
                                                   LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(3)}, {}));
    return dataSet;
}

DotCloud::Chambers sharedChambers(const ExperimentDataSet& dataSet, const std::vector<std::size_t>& positions)
{
    const auto buffers = dataSet.pipelines().buffers();
    DotCloud::Chambers chambers;
    for (const auto position : positions) {
        chambers.push_back(buffers->sharedBuffer(position));
    }
    return chambers;
}

bool placeCloud(DotCloud& cloud, const DotCloud::Chambers& chambers, ChannelPair channels)
{
    return cloud.placeDropletPoints(chambers, {static_cast<double>(channels.x), static_cast<double>(channels.y)},
                                    [channels](std::size_t, const DotCloud::Buffer& chamber, QPointF* out) {
                                        writeChamberPoints(chamber, channels, out);
                                    });
}

QVector<QPointF> cloudSeries(const DotCloud& cloud, std::size_t k)
{
    QVector<QPointF> points;
    for (std::size_t i = 0; i < cloud.seriesSize(k); ++i) {
        points.append(cloud.points()[cloud.seriesOrder(k)[i]]);
    }
    return points;
}

// The series of the cloud, by the droplets' zones or by each point, are those the per-chamber
// series give: each class's droplets chamber after chamber in list order, each chamber's in
// pipeline order; for every colour mode and with a selected population.
TEST(DotCloud, SeriesHoldEachClassChamberAfterChamberAsTheChamberSeriesDo)
{
    const auto dataSet = cloudDataSet(4, 700);
    const std::vector<std::size_t> positions{2, 0, 3};
    const auto chambers = sharedChambers(*dataSet, positions);
    const ChannelPair channels{0, 2};
    DotCloud cloud;
    ASSERT_TRUE(placeCloud(cloud, chambers, channels));
    ASSERT_EQ(cloud.size(), 2100u);
    for (const int mode : {EightColors, FourColors, TwoColors}) {
        for (const std::vector<std::size_t>& selected : {std::vector<std::size_t>{}, std::vector<std::size_t>{1, 5}}) {
            const auto classes = DotClassTable::for2d(*dataSet, mode, 0, 2, selected, false);
            std::vector<DotSeries> parts;
            for (const auto& chamber : chambers) {
                parts.push_back(chamberDotSeries(*chamber, channels, classes, 9));
            }
            const auto expected = concatenated(parts, 9);
            std::size_t nonEmpty = 0;
            cloud.classifyByZones(9, [&classes](const LibOrvid::ZoneList& zones) { return classes.classOf(zones); });
            ASSERT_EQ(cloud.seriesCount(), 9u);
            for (std::size_t k = 0; k < 9; ++k) {
                EXPECT_EQ(cloudSeries(cloud, k), expected[k]) << "mode " << mode << ", class " << k;
                nonEmpty += expected[k].isEmpty() ? 0 : 1;
            }
            EXPECT_GE(nonEmpty, 2u) << "mode " << mode;
            cloud.classify(9, [&](std::size_t c, std::size_t i) { return classes.classOf(chambers[c]->droplets()[i].zones); });
            for (std::size_t k = 0; k < 9; ++k) {
                EXPECT_EQ(cloudSeries(cloud, k), expected[k]) << "by point, mode " << mode << ", class " << k;
            }
        }
    }
}

TEST(DotCloud, PointsAreKeptUntilABufferOrTheRecipeChanges)
{
    const auto dataSet = cloudDataSet(3, 50);
    DotCloud cloud;
    ASSERT_TRUE(placeCloud(cloud, sharedChambers(*dataSet, {0, 1, 2}), {0, 1}));
    const auto generation = cloud.pointsGeneration();
    EXPECT_FALSE(placeCloud(cloud, sharedChambers(*dataSet, {0, 1, 2}), {0, 1}));
    EXPECT_EQ(cloud.pointsGeneration(), generation);

    EXPECT_TRUE(placeCloud(cloud, sharedChambers(*dataSet, {0, 1, 2}), {1, 0})) << "another recipe";
    EXPECT_TRUE(placeCloud(cloud, sharedChambers(*dataSet, {0, 2}), {1, 0})) << "other chambers";
    EXPECT_EQ(cloud.size(), 100u);
    EXPECT_FALSE(placeCloud(cloud, sharedChambers(*dataSet, {0, 2}), {1, 0}));

    const auto kept = cloud.pointsGeneration();
    dataSet->pipelines().setZoning(dataSet->experiment().zoning());
    EXPECT_FALSE(placeCloud(cloud, sharedChambers(*dataSet, {0, 2}), {1, 0})) << "rezoned buffers, the same values";
    EXPECT_EQ(cloud.pointsGeneration(), kept);
    dataSet->pipelines().setCompensation({L"", LibOrvid::Compensation({1, 0, 0, 0.2, 1, 0, 0, 0, 1, 0, 0, 0})});
    EXPECT_TRUE(placeCloud(cloud, sharedChambers(*dataSet, {0, 2}), {1, 0})) << "new values";
    EXPECT_NE(cloud.pointsGeneration(), kept);
}

// After a zoning change the kept points are classified by the zones of the new buffers: the
// series are those the new buffers' chamber series give, and differ from the earlier ones.
TEST(DotCloud, RezonedBuffersKeepThePointsAndGiveTheSeriesOfTheirNewZones)
{
    const auto dataSet = cloudDataSet(3, 400);
    const ChannelPair channels{0, 1};
    const std::vector<std::size_t> positions{2, 0};
    DotCloud cloud;
    ASSERT_TRUE(placeCloud(cloud, sharedChambers(*dataSet, positions), channels));
    const auto classes = DotClassTable::for2d(*dataSet, FourColors, 0, 1, {}, false);
    const auto classify = [&] {
        cloud.classifyByZones(9, [&classes](const LibOrvid::ZoneList& zones) { return classes.classOf(zones); });
    };
    const auto allSeries = [&] {
        std::vector<QVector<QPointF>> series;
        for (std::size_t k = 0; k < 9; ++k) {
            series.push_back(cloudSeries(cloud, k));
        }
        return series;
    };
    classify();
    const auto before = allSeries();
    const auto generation = cloud.pointsGeneration();

    const auto moved = TestSupport::uniformThresholdZoning({0, 1, 2}, 3, true, 8000);
    dataSet->pipelines().setZoning(moved);
    const auto chambers = sharedChambers(*dataSet, positions);
    EXPECT_FALSE(placeCloud(cloud, chambers, channels));
    EXPECT_EQ(cloud.pointsGeneration(), generation);
    classify();
    std::vector<DotSeries> parts;
    for (const auto& chamber : chambers) {
        parts.push_back(chamberDotSeries(*chamber, channels, classes, 9));
    }
    const auto expected = concatenated(parts, 9);
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(cloudSeries(cloud, k), expected[k]) << "class " << k;
    }
    EXPECT_NE(allSeries(), before) << "the zones moved";
}

TEST(DotCloud, AFailingChamberLeavesNoPoints)
{
    const auto dataSet = cloudDataSet(2, 20);
    DotCloud cloud;
    ASSERT_TRUE(placeCloud(cloud, sharedChambers(*dataSet, {0, 1}), {0, 1}));
    try {
        placeCloud(cloud, sharedChambers(*dataSet, {0, 1}), {0, 4});
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
    EXPECT_EQ(cloud.size(), 0u);
    EXPECT_EQ(cloud.seriesCount(), 0u);
    EXPECT_TRUE(placeCloud(cloud, sharedChambers(*dataSet, {0, 1}), {0, 1})) << "the kept points are gone";
    EXPECT_EQ(cloud.size(), 40u);
}

} // namespace
