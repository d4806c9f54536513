#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/display/DotSeries.h"
#include "liborvidqt/display/OrderedTasks.h"

#include "datamodelsupport/ExperimentBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

using namespace Vostra;
using namespace Vostra::LibOrvidQt;
using Data::ExperimentDataSet;

// Chambers of the given droplet counts over channels 0 and 1.
std::unique_ptr<ExperimentDataSet> dataSetWithChambers(const std::vector<std::size_t>& counts)
{
    auto dataSet = std::make_unique<ExperimentDataSet>();
    dataSet->setExperiment(Data::ExperimentContent(TestSupport::experimentWithDropletCounts({0, 1}, counts),
                                                   LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(2)}, {}));
    return dataSet;
}

DotSeriesRecipe recipeFor(const ExperimentDataSet& dataSet, ChannelPair channels)
{
    return {channels, DotClassTable::for2d(dataSet, EightColors, channels.x, channels.y, {}, false), 9};
}

TEST(OrderedTasks, ResultsComeInPositionOrderAndTheFirstFailureIsRethrown)
{
    const auto squares = resultsInPositionOrder(50, [](std::size_t i) { return i * i; });
    ASSERT_EQ(squares.size(), 50u);
    for (std::size_t i = 0; i < squares.size(); ++i) {
        EXPECT_EQ(squares[i], i * i);
    }
    EXPECT_TRUE(resultsInPositionOrder(0, [](std::size_t i) { return i; }).empty());

    std::atomic<int> ended{0};
    try {
        resultsInPositionOrder(20, [&](std::size_t i) {
            ++ended;
            if (i == 7 || i == 13) {
                throw std::out_of_range("position " + std::to_string(i));
            }
            return i;
        });
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "position 7");
    }
    EXPECT_EQ(ended.load(), 20) << "every task ends before the failure is rethrown";
}

TEST(DotSeries, ChambersAreConcatenatedInListOrderWithinEachClass)
{
    const auto dataSet = dataSetWithChambers({3, 2});
    const auto buffers = dataSet->pipelines().buffers();
    DotSeriesCache cache;
    const auto series = cache.series(*buffers, {1, 0}, recipeFor(*dataSet, {0, 1}));
    ASSERT_EQ(series.size(), 9u);
    QVector<QPointF> all;
    for (const auto& part : series) {
        all += part;
    }
    const QVector<QPointF> expected{{100, 1000}, {101, 1001}, {0, 1000}, {1, 1001}, {2, 1002}};
    EXPECT_EQ(all, expected) << "all droplets fall in one class here, chamber 1 first";

    const auto swapped = cache.series(*buffers, {0}, recipeFor(*dataSet, {1, 0}));
    all.clear();
    for (const auto& part : swapped) {
        all += part;
    }
    EXPECT_EQ(all, (QVector<QPointF>{{1000, 0}, {1001, 1}, {1002, 2}}));
}

TEST(DotSeries, ADropletWithoutAChannelFailsTheBuild)
{
    const auto dataSet = dataSetWithChambers({2, 2});
    DotSeriesCache cache;
    try {
        cache.series(*dataSet->pipelines().buffers(), {0, 1}, recipeFor(*dataSet, {0, 4}));
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
}

// A zoom or resize asks for nothing here; a redraw over the same buffers computes nothing;
// a pipeline change computes each chamber once; another recipe computes everything again.
TEST(DotSeries, KeptSeriesAreComputedAgainOnlyForChangedBuffersOrRecipes)
{
    const auto dataSet = dataSetWithChambers({3, 3, 3});
    DotSeriesCache cache;
    const auto recipe = recipeFor(*dataSet, {0, 1});
    const std::vector<std::size_t> chambers{0, 1, 2};
    const auto first = cache.series(*dataSet->pipelines().buffers(), chambers, recipe);
    EXPECT_EQ(cache.computedCount(), 3u);
    EXPECT_EQ(cache.series(*dataSet->pipelines().buffers(), chambers, recipe), first);
    EXPECT_EQ(cache.computedCount(), 3u);

    dataSet->pipelines().addExclusionPolygon(1, TestSupport::squarePolygon(-5, -5, 1, 5));
    const auto afterExclusion = cache.series(*dataSet->pipelines().buffers(), chambers, recipe);
    EXPECT_EQ(cache.computedCount(), 4u) << "only the chamber whose buffer changed";
    std::size_t points = 0;
    for (const auto& part : afterExclusion) {
        points += static_cast<std::size_t>(part.size());
    }
    EXPECT_LT(points, 9u) << "the chamber lost a droplet";

    dataSet->pipelines().setZoning(dataSet->experiment().zoning());
    cache.series(*dataSet->pipelines().buffers(), chambers, recipe);
    EXPECT_EQ(cache.computedCount(), 7u) << "one pipeline change rebuilds each chamber once";

    cache.series(*dataSet->pipelines().buffers(), chambers, recipeFor(*dataSet, {1, 0}));
    EXPECT_EQ(cache.computedCount(), 10u);
}

TEST(DotSeries, CompensationPointsFollowTheMatrix)
{
    const auto dataSet = dataSetWithChambers({3, 2});
    const auto buffers = dataSet->pipelines().buffers();
    std::vector<CompensationPoints> parts;
    for (const std::size_t chamber : {0, 1}) {
        parts.push_back(chamberCompensationPoints(buffers->buffer(chamber), {0, 1}, nullptr));
    }
    const auto without = concatenated(parts);
    EXPECT_EQ(without.current.size(), 5);
    EXPECT_TRUE(without.compensated.empty());
    EXPECT_EQ(without.current.front(), QPointF(0, 1000));
    EXPECT_EQ(without.current[3], QPointF(100, 1000));

    const LibOrvid::Compensation identity(2);
    const auto same = chamberCompensationPoints(buffers->buffer(0), {0, 1}, &identity);
    EXPECT_EQ(same.compensated, same.current);
}

} // namespace
