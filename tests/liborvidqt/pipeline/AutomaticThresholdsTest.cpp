// Automatic thresholds by k-means, threshold keys and edits, zone codes of a positive channel.

#include "PipelineTestSupport.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/pipeline/AutomaticThresholds.h"
#include "liborvidqt/zoning/ThresholdEdits.h"

#include <QThreadPool>

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <numeric>
#include <random>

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

    // Nothing kept: the listed channels alone have lists, empty ones.
    const std::vector<std::vector<LibUtils::Polygon>> everything(2, {squarePolygon(-1, -1, 20, 20)});
    const auto none = compensatedFluorescenceValues(experiment, everything, spillover, {0, 1});
    EXPECT_EQ(none, (std::map<std::size_t, std::vector<double>>{{0, {}}, {1, {}}}));
    EXPECT_EQ(computeAutomaticThresholds(experiment, everything, spillover, {0}).at(0), 0u);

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

namespace {

// How one channel's droplets are spread: a negative and a positive group of the given half
// width, a share of positives and a share of rain (droplets anywhere between the groups), both
// per thousand.
struct ChannelProfile {
    std::uint64_t negative;
    std::uint64_t positive;
    std::uint32_t positivePerMille;
    std::uint32_t rainPerMille;
    std::uint64_t halfWidth;
};

std::uint64_t profileValue(std::mt19937& random, const ChannelProfile& profile)
{
    const auto around = [&](std::uint64_t centre) {
        if (profile.halfWidth == 0) {
            return centre;
        }
        // The sum of two uniform draws: denser in the middle, as real groups are.
        const std::uint64_t width = profile.halfWidth + 1;
        return centre - profile.halfWidth + random() % width + random() % width;
    };
    const auto draw = random() % 1000;
    if (draw < profile.positivePerMille) {
        return around(profile.positive);
    }
    if (draw < profile.positivePerMille + profile.rainPerMille) {
        return profile.negative + random() % (profile.positive - profile.negative + 1);
    }
    return around(profile.negative);
}

// Chambers of `droplets` droplets each on a 100 x 100 grid, channel i following profiles[i];
// the random sequence is fixed by `seed`.
Data::Experiment profiledExperiment(const std::vector<ChannelProfile>& profiles, std::size_t chambers,
                                    std::size_t droplets, std::uint32_t seed)
{
    std::vector<std::size_t> channels(profiles.size());
    std::iota(channels.begin(), channels.end(), std::size_t{0});
    auto experiment = TestSupport::experimentWithChambers(channels, 0);
    std::mt19937 random(seed);
    for (std::size_t c = 0; c < chambers; ++c) {
        std::vector<LibOrvid::Droplet> list(droplets);
        for (std::size_t d = 0; d < droplets; ++d) {
            list[d].position = {static_cast<std::int32_t>(d % 100), static_cast<std::int32_t>(d / 100 % 100)};
            for (std::size_t channel = 0; channel < profiles.size(); ++channel) {
                list[d].fluorescence[channel] = profileValue(random, profiles[channel]);
            }
        }
        experiment.addChamber(std::move(*chamberOf(std::move(list), channels)));
    }
    return experiment;
}

struct ThresholdCase {
    const char* name;
    Data::Experiment experiment;
    std::vector<std::vector<LibUtils::Polygon>> exclusions;
    LibOrvid::Compensation compensation;
    std::map<std::size_t, std::size_t> thresholds;
};

std::vector<ThresholdCase> thresholdCases()
{
    const ChannelProfile clear{1500, 9000, 300, 0, 400};
    std::vector<ThresholdCase> cases;
    const auto add = [&](const char* name, Data::Experiment experiment, std::map<std::size_t, std::size_t> thresholds,
                         std::vector<std::vector<LibUtils::Polygon>> exclusions = {},
                         boost::optional<LibOrvid::Compensation> compensation = boost::none) {
        const auto channelCount = experiment.channelIds().size();
        cases.push_back({name, std::move(experiment), std::move(exclusions),
                         compensation ? *compensation : LibOrvid::Compensation(channelCount), std::move(thresholds)});
    };
    add("two clear groups", profiledExperiment({clear}, 3, 3000, 1), {{0, 5248}});
    add("rain", profiledExperiment({{1500, 9000, 200, 150, 400}}, 3, 3000, 2), {{0, 5068}});
    // k-means still splits a single group in two.
    add("one group only", profiledExperiment({{1500, 1500, 0, 0, 600}}, 2, 3000, 3), {{0, 1518}});
    add("all values equal", profiledExperiment({{700, 700, 0, 0, 0}}, 2, 500, 4), {{0, 701}});

    // A channel without groups beside channels that k-means splits.
    add("one channel all equal among others", profiledExperiment({clear, {700, 700, 0, 0, 0}, clear}, 2, 2000, 9),
        {{0, 5256}, {1, 701}, {2, 5255}});

    auto three = TestSupport::experimentWithChambers({0}, 0);
    three.addChamber(std::move(*chamberOf({droplet(0, 0, {100}), droplet(1, 0, {5000}), droplet(2, 0, {5100})}, {0})));
    add("three values", std::move(three), {{0, 2550}});

    // Chamber 1 holds, inside the square, droplets far above the positives.
    auto artefacts = profiledExperiment({clear}, 2, 3000, 5);
    {
        std::vector<LibOrvid::Droplet> list;
        for (std::int32_t d = 0; d < 200; ++d) {
            list.push_back(droplet(d % 10 + 1, d / 10 + 1, {900000 + static_cast<std::uint64_t>(d)}));
        }
        artefacts.addChamber(std::move(*chamberOf(std::move(list), {0})));
    }
    std::vector<std::vector<LibUtils::Polygon>> squares(3);
    squares[2] = {squarePolygon(0, 0, 30, 30)};
    add("an exclusion", std::move(artefacts), {{0, 5247}}, squares);

    // Channel 1's positives spill a third of their signal into channel 0.
    auto spilled = profiledExperiment({clear, {2000, 12000, 400, 30, 500}, clear}, 3, 3000, 6);
    add("a compensation in force", std::move(spilled), {{0, 3112}, {1, 6587}, {2, 5256}}, {},
        LibOrvid::Compensation({1, 0, 0, 0.33, 1, 0, 0, 0.1, 1, 100, 0, 0}));

    const std::vector<ChannelProfile> six = {clear,
                                             {1200, 7000, 100, 50, 300},
                                             {3000, 20000, 500, 0, 900},
                                             {800, 2400, 250, 100, 200},
                                             {5000, 5600, 400, 0, 150},
                                             {1000, 60000, 20, 5, 350}};
    const std::vector<std::vector<std::size_t>> sixThresholds = {{5252},
                                                                 {5251, 3933},
                                                                 {5252, 3967, 11506},
                                                                 {5255, 3974, 11500, 1576},
                                                                 {5255, 3977, 11494, 1581, 5300},
                                                                 {5252, 3965, 11496, 1581, 5300, 28899}};
    for (std::size_t n = 1; n <= six.size(); ++n) {
        std::map<std::size_t, std::size_t> expected;
        for (std::size_t channel = 0; channel < n; ++channel) {
            expected[channel] = sixThresholds[n - 1][channel];
        }
        add("one to six channels", profiledExperiment({six.begin(), six.begin() + static_cast<std::ptrdiff_t>(n)}, 4,
                                                      2500, static_cast<std::uint32_t>(10 + n)),
            expected);
    }
    return cases;
}

} // namespace

TEST(AutomaticThresholds, TableOfExperimentsGivesTheSameThresholdsWithOneOrEightWorkers)
{
    const auto session = TestSupport::ServiceSession::research();
    const auto cases = thresholdCases();
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    const int openCvThreads = cv::getNumThreads();
    for (const int workers : {1, 8}) {
        QThreadPool::globalInstance()->setMaxThreadCount(workers);
        cv::setNumThreads(workers);
        for (const auto& c : cases) {
            const auto channels = c.experiment.channelIds();
            const auto computed = computeAutomaticThresholds(c.experiment, c.exclusions, c.compensation, channels);
            EXPECT_EQ(computed, c.thresholds) << c.name << ", " << channels.size() << " channels, " << workers
                                              << " workers";
            // The same droplets, compensated and filtered by the pipelines.
            Data::DropletPipelines pipelines;
            for (std::size_t chamber = 0; chamber < c.experiment.chamberCount(); ++chamber) {
                pipelines.addChamber(*c.experiment.chambers()[chamber]);
                if (!c.exclusions.empty()) {
                    for (const auto& polygon : c.exclusions[chamber]) {
                        pipelines.addExclusionPolygon(chamber, polygon);
                    }
                }
            }
            pipelines.setCompensation({L"", c.compensation});
            EXPECT_EQ(computeAutomaticThresholds(pipelines, channels), c.thresholds)
                << c.name << " from the pipelines, " << channels.size() << " channels, " << workers << " workers";
        }
    }
    QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
    cv::setNumThreads(openCvThreads);
}
