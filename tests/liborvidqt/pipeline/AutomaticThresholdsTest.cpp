// Automatic thresholds by k-means, threshold keys and edits, zone codes of a positive channel.

#include "PipelineTestSupport.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/pipeline/AutomaticThresholds.h"
#include "liborvidqt/zoning/ThresholdEdits.h"

#include <gtest/gtest.h>

using namespace Vostra;
using namespace Vostra::LibOrvidQt;
using Vostra::PipelineTests::chamberOf;
using Vostra::PipelineTests::droplet;
using Vostra::TestSupport::squarePolygon;

TEST(KMeansThreshold, SplitsLowAndHighGroups)
{
    struct Case {
        std::vector<double> values;
        std::size_t threshold;
    };
    const std::vector<Case> cases = {
        {{}, 0},
        {{100, 110, 120, 5000, 5100}, 2560}, // (120 + 5000) / 2
        {{5100, 100, 5000, 120, 110}, 2560}, // order does not matter
        {{100, 201}, 151},                   // 150.5 rounds away from zero
        {{7, 7, 7}, 8},                      // one group: every droplet negative
        {{42}, 43},
        {{7.5}, 8},
        // Equal as floats, which k-means clusters, yet different: a threshold between them.
        {{16777216, 16777217}, 16777217},
        {{1e9 + 2, 1e9, 1e9 + 1, 1e9}, 1000000001},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kMeansThreshold(c.values), c.threshold) << c.values.size() << " values";
    }
}

TEST(ZoneCombinations, CodesWithTheChannelPositive)
{
    EXPECT_EQ(combinationsWithPositiveChannel(3, 0), (std::vector<std::size_t>{1, 3, 5, 7}));
    EXPECT_EQ(combinationsWithPositiveChannel(3, 2), (std::vector<std::size_t>{4, 5, 6, 7}));
    EXPECT_EQ(combinationsWithPositiveChannel(2, 1), (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(combinationsWithPositiveChannel(6, 5).size(), 32u);
    EXPECT_TRUE(combinationsWithPositiveChannel(2, 2).empty());
}

TEST(ThresholdEdits, KeyReadsAndChangeWritesOneOrAllChambers)
{
    Zoning::PosNegThreshold unlocked({0, 1}, 3, false);
    ThresholdChange(1, LibOrvid::Index(2), 700).applyTo(unlocked);
    EXPECT_EQ((ThresholdKey{1, LibOrvid::Index(2)}.thresholdIn(unlocked)), 700u);
    EXPECT_EQ((ThresholdKey{1, LibOrvid::Index(0)}.thresholdIn(unlocked)), 0u);

    Zoning::PosNegThreshold locked({0, 1}, 3, true);
    ThresholdChange(0, LibOrvid::Index(1), 450).applyTo(locked);
    for (std::uint64_t chamber = 0; chamber < 3; ++chamber) {
        EXPECT_EQ((ThresholdKey{0, LibOrvid::Index(chamber)}.thresholdIn(locked)), 450u);
    }

    try {
        (void)ThresholdKey{2, LibOrvid::Index(0)}.thresholdIn(locked);
        FAIL() << "a channel the zoning lacks must throw";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
}

TEST(AutomaticThresholds, PipelineValuesAreTheProcessedDropletsOfTheListedChambers)
{
    std::vector<std::unique_ptr<Data::Chamber>> chambers;
    chambers.push_back(chamberOf({droplet(0, 0, {100, 1, 1}), droplet(5, 5, {110, 1, 1}), droplet(0, 1, {5000, 1, 1})}));
    chambers.push_back(chamberOf({droplet(0, 0, {120, 1, 1}), droplet(0, 1, {5100, 1, 1})}));
    Data::DropletPipelines pipelines;
    for (const auto& chamber : chambers) {
        pipelines.addChamber(*chamber);
    }
    pipelines.addExclusionPolygon(0, squarePolygon(4, 4, 6, 6)); // drops 110

    EXPECT_EQ(fluorescenceValues(pipelines, 0), (std::vector<double>{100, 5000, 120, 5100}));
    EXPECT_EQ(fluorescenceValues(pipelines, 0, std::vector<std::size_t>{1, 0}),
              (std::vector<double>{120, 5100, 100, 5000}));
    EXPECT_EQ(computeAutomaticThreshold(pipelines, 0), 2560u);
    EXPECT_EQ(computeAutomaticThreshold(pipelines, 0, std::vector<std::size_t>{1}), 2610u);
    EXPECT_THROW(fluorescenceValues(pipelines, 4), std::out_of_range);
    ::testing::FLAGS_gtest_death_test_style = "threadsafe"; // Qt's worker threads are running
    EXPECT_DEATH(fluorescenceValues(pipelines, 0, std::vector<std::size_t>{2}), "precondition");
}

TEST(AutomaticThresholds, ExperimentThresholdsUseKeptDropletsAfterCompensation)
{
    // Channel 0 carries half of channel 1's 2000: compensated it reads 100 .. 5100. The artefact
    // at (9, 9) would pull the high cluster away unless its exclusion is honoured.
    const auto session = TestSupport::ServiceSession::research();
    auto experiment = TestSupport::experimentWithChambers({0, 1, 2}, 0);
    experiment.addChamber(std::move(*chamberOf({droplet(0, 0, {1100, 2000, 5}), droplet(1, 0, {1110, 2000, 5}),
                                                droplet(2, 0, {6000, 2000, 5}), droplet(9, 9, {900000, 2000, 5})})));
    experiment.addChamber(std::move(*chamberOf({droplet(0, 0, {1120, 2000, 5}), droplet(1, 0, {6100, 2000, 5})})));
    const LibOrvid::Compensation spillover({1, 0, 0, 0.5, 1, 0, 0, 0, 1, 0, 0, 0});
    const std::vector<std::vector<LibUtils::Polygon>> exclusions = {{squarePolygon(8, 8, 10, 10)}, {}};

    const auto values = compensatedFluorescenceValues(experiment, exclusions, spillover, {0, 1});
    EXPECT_EQ(values.at(0), (std::vector<double>{100, 110, 5000, 120, 5100}));
    EXPECT_EQ(values.at(1), (std::vector<double>(5, 2000)));
    EXPECT_EQ(values.at(2).size(), 5u); // channels beyond the list get values too

    const auto thresholds = computeAutomaticThresholds(experiment, exclusions, spillover, {0, 1});
    EXPECT_EQ(thresholds.at(0), 2560u);
    EXPECT_EQ(thresholds.at(1), 2001u);
    EXPECT_EQ(thresholds.count(2), 0u);

    // Without the exclusion the artefact forms the high cluster alone.
    const auto unfiltered = computeAutomaticThresholds(experiment, {}, spillover, {0});
    EXPECT_EQ(unfiltered.at(0), 452050u); // (5100 + 899000) / 2, the artefact compensated to 899000

    // The experiment installs them, locked together, as threshold set and both zonings.
    experiment.computeThresholds(spillover, {0, 1, 2}, exclusions);
    Zoning::PosNegThreshold expected({0, 1, 2}, 2, true);
    expected.setChannelThreshold(0, 2560);
    expected.setChannelThreshold(1, 2001);
    expected.setChannelThreshold(2, 6);
    EXPECT_EQ(experiment.thresholds(), expected);
    EXPECT_TRUE(Zoning::equals(experiment.zoning(), expected));
}

TEST(AutomaticThresholds, DropletsWithoutEveryChannelAreLeftOutAsTheExclusionFilterLeavesThemOut)
{
    const auto session = TestSupport::ServiceSession::research();
    auto experiment = TestSupport::experimentWithChambers({0, 1, 2}, 0);
    LibOrvid::Droplet withoutFluorescence;
    withoutFluorescence.position = {5, 5};
    experiment.addChamber(std::move(*chamberOf({droplet(0, 0, {100, 200, 5}), withoutFluorescence,
                                                droplet(1, 0, {7000}), droplet(2, 0, {6000, 2000, 5})})));
    const LibOrvid::Compensation spillover({1, 0, 0, 0.5, 1, 0, 0, 0, 1, 0, 0, 0});

    const auto values = compensatedFluorescenceValues(experiment, {}, spillover, {0, 1});
    EXPECT_EQ(values.at(0), (std::vector<double>{0, 5000}));
    EXPECT_EQ(values.at(1), (std::vector<double>{200, 2000}));
    EXPECT_EQ(values.at(2).size(), 2u);
    EXPECT_EQ(computeAutomaticThresholds(experiment, {}, spillover, {0}).at(0), 2500u);
}
