// Axis ranges and titles of the channels, and the rounding of displayed numbers.

#include "DataSetTestSupport.h"
#include "liborvidqt/zoning/Zoning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Vostra;
using namespace Vostra::DataSetTests;

namespace {

TEST(AxisTest, WithoutDropletsEveryAxisIsTheScaleWithItsMargin)
{
    ExperimentDataSet dataSet;
    dataSet.setExperiment(contentOf(experimentOf({{}})));
    for (const auto& parameter : dataSet.axisParameters()) {
        EXPECT_EQ(parameter.minimum, 0u);
        EXPECT_EQ(parameter.maximum, 75365u);
    }
}

TEST(AxisTest, RangesGetAFifteenPercentMargin)
{
    ExperimentDataSet dataSet;
    dataSet.setExperiment(
        contentOf(experimentOf({{droplet({1000, 100, 500, 0})}, {droplet({3000, 3000, 500, 10})}}, 4)));
    const auto parameters = dataSet.axisParameters();
    ASSERT_EQ(parameters.size(), 4);
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected{
        {700, 3300},  // margin 300
        {100, 3435},  // margin 435 above the minimum, which stays
        {500, 500},   // no spread, no margin
        {0, 12}};     // margin 1.5 rounds to 2
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(parameters[channel].channel_id, static_cast<std::size_t>(channel));
        EXPECT_EQ(parameters[channel].minimum, expected[channel].first) << channel;
        EXPECT_EQ(parameters[channel].maximum, expected[channel].second) << channel;
    }
}

// The ranges are cached per published buffer list, and a rebuild gives new ranges; the cache
// holds no share of a list, so that a list replaced by a rebuild goes at once and the next
// rebuild reuses its droplet buffers.
TEST(AxisTest, RangesFollowARebuildAndTheCacheHoldsNoShareOfTheBufferList)
{
    using BufferListReference = std::weak_ptr<const LibOrvidQt::DropletPipeline::AggregatorModel>;
    ExperimentDataSet dataSet;
    dataSet.setExperiment(contentOf(experimentOf({{droplet({1000, 100})}, {droplet({3000, 3000})}}, 2)));
    EXPECT_EQ(dataSet.axisParameters()[0].minimum, 700u);
    EXPECT_EQ(dataSet.axisParameters()[0].maximum, 3300u);

    const BufferListReference loaded = dataSet.pipelines().buffers();
    LibOrvidQt::Zoning::PosNegThreshold zoning({0, 1}, 2, true);
    zoning.setChannelThreshold(0, 2000);
    dataSet.pipelines().setZoning(zoning);
    EXPECT_TRUE(loaded.expired());

    // Channel 0 halved: 500 and 1500 with a margin of 150.
    dataSet.setCompensation({L"halved", LibOrvid::Compensation(std::vector<double>{2, 0, 0, 1, 0, 0})});
    const auto parameters = dataSet.axisParameters();
    EXPECT_EQ(parameters[0].minimum, 350u);
    EXPECT_EQ(parameters[0].maximum, 1650u);
    EXPECT_EQ(parameters[1].maximum, 3435u);
    dataSet.setCompensation({L"", LibOrvid::Compensation(2)});
    EXPECT_EQ(dataSet.axisParameters()[0].minimum, 700u);
}

TEST(AxisTest, TitlesShowFluorophoreAndTargetOnceCompensated)
{
    ExperimentDataSet dataSet;
    dataSet.setExperiment(contentOf(experimentOf({{droplet({1, 1})}})));
    EXPECT_EQ(dataSet.axisParameters()[0].title, dataSet.channelName(0));

    dataSet.setCompensation({L"unmixing", LibOrvid::Compensation(2)});
    EXPECT_EQ(dataSet.axisParameters()[0].title, "F0  ( T0 )");
    dataSet.setTargetId(0, "");
    dataSet.setFluorophoreId(1, "");
    const auto parameters = dataSet.axisParameters();
    EXPECT_EQ(parameters[0].title, "F0");
    EXPECT_EQ(parameters[1].title, "  ( T1 )");
    EXPECT_EQ(parameters[1].fluorophore_id, "");
}

TEST(RoundForDisplayTest, Table)
{
    const std::vector<std::pair<double, double>> cases{
        {1234.9, 1234.0}, {1000.5, 1000.0}, {-1234.567, -1234.57}, {1000.0, 1000.0}, {12.345, 12.3},
        {10.0, 10.0},     {9.876, 9.88},    {-3.14159, -3.14},     {0.004, 0.0}};
    for (const auto& [value, shown] : cases) {
        EXPECT_DOUBLE_EQ(LibOrvidQt::roundForDisplay(value), shown) << value;
    }
    EXPECT_TRUE(std::isnan(LibOrvidQt::roundForDisplay(std::nan(""))));
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(LibOrvidQt::roundForDisplay(infinity), infinity);
}

} // namespace
