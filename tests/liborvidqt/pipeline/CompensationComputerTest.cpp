// Compensation calibrated from the processed droplets of control chambers.

#include "PipelineTestSupport.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/compensation/CompensationComputer.h"
#include "libutils/RuntimeError.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace Vostra;
using namespace Vostra::LibOrvidQt;
using Vostra::PipelineTests::chamberOf;
using Vostra::PipelineTests::droplet;

namespace {

// Chamber 0: control of channel 0, negatives averaging (100, 100, 50) and positives averaging
// (2000, 300, 50). Chamber 1: control of channel 1, negatives (100, 100, 50), positives
// (100, 3000, 50). Chamber 2: a negative control averaging (100, 2530, 60).
struct Controls {
    Controls()
    {
        chambers.push_back(chamberOf({droplet(0, 0, {90, 100, 50}), droplet(0, 0, {110, 100, 50}),
                                      droplet(0, 0, {1900, 250, 50}), droplet(0, 0, {2100, 350, 50})}));
        chambers.push_back(chamberOf({droplet(0, 0, {100, 80, 50}), droplet(0, 0, {100, 120, 50}),
                                      droplet(0, 0, {100, 3000, 50})}));
        chambers.push_back(chamberOf({droplet(0, 0, {50, 60, 60}), droplet(0, 0, {150, 5000, 60})}));
        for (const auto& chamber : chambers) {
            pipelines.addChamber(*chamber);
        }
    }

    // Channels 0 and 1 with their controls, channel 2 without; thresholds 1000.
    static CompensationComputationInput input()
    {
        CompensationComputationInput input;
        input.controlChambers = {{0, {LibOrvid::Index(0)}}, {1, {LibOrvid::Index(1)}}};
        input.thresholds = {{0, 1000}, {1, 1000}, {2, 0}};
        input.channelsWithoutControl = {2};
        input.channels = {0, 1, 2};
        return input;
    }

    std::vector<std::unique_ptr<Data::Chamber>> chambers;
    Data::DropletPipelines pipelines;
};

} // namespace

TEST(CompensationComputer, ColumnsAreTheControlProfilesRelativeToTheirOwnChannel)
{
    Controls fixture;
    const auto compensation = CompensationComputer(&fixture.pipelines, Controls::input()).compute();
    ASSERT_EQ(compensation.channelCount(), 3u);
    // Control 0: (2000 - 100, 300 - 100) -> C(1, 0) = 200 / 1900. Control 1: (0, 2900) -> C(0, 1) = 0.
    EXPECT_DOUBLE_EQ(compensation.coefficient(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(compensation.coefficient(1, 0), 200.0 / 1900.0);
    EXPECT_DOUBLE_EQ(compensation.coefficient(0, 1), 0.0);
    EXPECT_DOUBLE_EQ(compensation.coefficient(1, 1), 1.0);
    // Channel 2 has no control: identity row and column.
    for (std::size_t other = 0; other < 2; ++other) {
        EXPECT_EQ(compensation.coefficient(2, other), 0.0);
        EXPECT_EQ(compensation.coefficient(other, 2), 0.0);
    }
    EXPECT_EQ(compensation.coefficient(2, 2), 1.0);
    // Without negative controls: the controls' droplets below 1000 in channels 0 and 1; the
    // zero threshold of channel 2 does not wipe the baseline out.
    EXPECT_DOUBLE_EQ(compensation.translation(0), 100.0);
    EXPECT_DOUBLE_EQ(compensation.translation(1), 100.0);
    EXPECT_DOUBLE_EQ(compensation.translation(2), 0.0);
    // Applying it leaves channel 2 alone.
    EXPECT_EQ(compensation.apply({{0, 2000}, {1, 300}, {2, 77}}).at(2), 77u);
}

TEST(CompensationComputer, NegativeControlsGiveThePlainMeanAsTranslation)
{
    Controls fixture;
    auto input = Controls::input();
    input.ntcChambers = {LibOrvid::Index(2)};
    const auto compensation = CompensationComputer(&fixture.pipelines, std::move(input)).compute();
    EXPECT_DOUBLE_EQ(compensation.translation(0), 100.0);
    EXPECT_DOUBLE_EQ(compensation.translation(1), 2530.0);
    EXPECT_DOUBLE_EQ(compensation.translation(2), 60.0);
}

TEST(CompensationComputer, ControlWithoutNegativesIsNotInvertible)
{
    Controls fixture;
    auto input = Controls::input();
    input.thresholds[0] = 50; // every droplet of chamber 0 is positive in channel 0
    try {
        (void)CompensationComputer(&fixture.pipelines, std::move(input)).compute();
        FAIL() << "expected a refusal";
    } catch (const LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"Matrix is not invertible");
    }
}

TEST(CompensationComputer, SpilloverOfTheBuilderIsRecovered)
{
    // Channel 0 spills 20 % of its signal into channel 1; one control chamber per channel.
    TestSupport::ExperimentBuilder builder;
    builder.chambers(2).dropletsPerChamber(4000).channels({0, 1}).spillover(0, 1, 0.2);
    builder.positiveOnlyIn(0, {0}).positiveOnlyIn(1, {1});
    const auto chambers = builder.buildChambers();
    Data::DropletPipelines pipelines;
    builder.fill(pipelines, chambers);
    CompensationComputationInput input;
    input.controlChambers = {{0, {LibOrvid::Index(0)}}, {1, {LibOrvid::Index(1)}}};
    input.thresholds = {{0, 4500}, {1, 4500}};
    input.channels = {0, 1};
    const auto compensation = CompensationComputer(&pipelines, std::move(input)).compute();
    EXPECT_NEAR(compensation.coefficient(1, 0), 0.2, 0.01);
    EXPECT_NEAR(compensation.coefficient(0, 1), 0.0, 0.01);
    EXPECT_NEAR(compensation.translation(0), 1000.0, 10.0);
}

TEST(CompensationComputer, RunsInTheBackgroundAndHandsBackResultOrError)
{
    Controls fixture;
    auto good = computeCompensationInBackground(fixture.pipelines, Controls::input());
    auto input = Controls::input();
    input.thresholds[0] = 50;
    auto refused = computeCompensationInBackground(fixture.pipelines, std::move(input));
    // The pipelines may move on: the computations read the buffers they started with.
    fixture.pipelines.clear();

    const auto result = good.result();
    ASSERT_TRUE(result.compensation.has_value());
    EXPECT_DOUBLE_EQ(result.compensation->coefficient(1, 0), 200.0 / 1900.0);
    EXPECT_FALSE(refused.result().compensation.has_value());
    EXPECT_EQ(refused.result().error, L"Matrix is not invertible");
}

TEST(CompensationComputerDeathTest, ChannelWithAndWithoutControlEndsTheProcess)
{
    // Qt's worker threads are running: the death test re-runs the program instead of forking.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    Controls fixture;
    auto input = Controls::input();
    input.channelsWithoutControl = {0};
    EXPECT_DEATH(CompensationComputer(&fixture.pipelines, std::move(input)), "precondition");
}
