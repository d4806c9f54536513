/*
 * Checks the step that splits the valid droplets of each channel into a negative and a positive
 * cluster by their fluorescence. `run` returns one class map per droplet, in the order of the
 * input, and `threshold` afterwards gives the value that separated a channel in the latest run
 * that had droplets. The analysed channels are those of the channel table plus the reference
 * channel. Each test gets a fresh step from the fixture, writing to the fixture's log and quality
 * values.
 */
#include "liborvid/analysis/steps/PositiveDropletClassification.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Vostra::LibOrvid::Analysis;
using Steps::PositiveDropletClassification;
using Vostra::LibOrvid::Class;

namespace {

constexpr std::int32_t kValid = statusCode(DropletStatus::Valid);
// Stands for the droplets that take no part: they keep the class Undefined and do not move the
// threshold.
constexpr std::int32_t kRejected = statusCode(DropletStatus::Saturated);

Droplet droplet(std::int32_t status, std::map<std::size_t, double> fluorescence)
{
    return Droplet({}, status, std::move(fluorescence), {});
}

// A configuration whose channel table holds the given channels.
Config configWithChannels(const std::vector<std::uint64_t>& channels, std::uint64_t reference)
{
    Config config;
    // A default Config already holds channel 0, which would otherwise be analysed in each test.
    config.channels.clear();
    for (const auto channel : channels) {
        config.channels.emplace(channel, ChannelConfig("dye" + std::to_string(channel)));
    }
    config.m_reference_channel = reference;
    return config;
}

std::vector<Class> classesIn(const std::vector<PositiveDropletClassification::ClassMap>& maps, std::size_t channel)
{
    std::vector<Class> result;
    for (const auto& map : maps) {
        result.push_back(map.at(channel));
    }
    return result;
}

class Classification : public ::testing::Test {
protected:
    // Declared before the step because members are constructed in this order and the step is given
    // both objects.
    std::wostringstream log;
    QualityCriteria qualityCriteria;
    PositiveDropletClassification step{log, qualityCriteria};
};

} // namespace

TEST_F(Classification, splitsEachChannelIntoTwoClustersOfValidDroplets)
{
    const DropletContainer_t droplets{
        droplet(kValid, {{0, 100}, {1, 5000}}),    droplet(kValid, {{0, 105}, {1, 20}}),
        droplet(kRejected, {{0, 999}, {1, 9999}}), droplet(kValid, {{0, 900}, {1, 30}}),
        droplet(kValid, {{0, 950}, {1, 5100}}),
    };
    const auto classes = step.run(droplets, configWithChannels({0, 1}, 1));

    ASSERT_EQ(classes.size(), droplets.size());
    EXPECT_EQ(classesIn(classes, 0), (std::vector<Class>{Class::Negative, Class::Negative, Class::Undefined,
                                                         Class::Positive, Class::Positive}));
    EXPECT_EQ(classesIn(classes, 1), (std::vector<Class>{Class::Positive, Class::Negative, Class::Undefined,
                                                         Class::Negative, Class::Positive}));
    // Halfway between the brightest negative and the dimmest positive droplet, (105 + 900) / 2,
    // not between the cluster means. In channel 1 it is (30 + 5000) / 2. The rejected 999 and 9999
    // do not count.
    EXPECT_DOUBLE_EQ(step.threshold(0), 502.5);
    EXPECT_DOUBLE_EQ(step.threshold(1), 2515.0);
    EXPECT_NE(log.str().find(L"STEP 5 - Positive droplet classification"), std::wstring::npos);
}

TEST_F(Classification, aReferenceChannelOutsideTheChannelTableStaysUndefined)
{
    const DropletContainer_t droplets{droplet(kValid, {{0, 10}, {1, 10}}), droplet(kValid, {{0, 90}, {1, 90}}),
                                      droplet(kValid, {{0, 95}, {1, 95}})};
    const auto classes = step.run(droplets, configWithChannels({0}, 1));
    for (const auto& map : classes) {
        // The reference channel gets an entry in each map although it is not in the table. It
        // stays Undefined even though its fluorescence would split just as channel 0 does.
        EXPECT_EQ(map.size(), 2u);
        EXPECT_EQ(map.at(1), Class::Undefined);
    }
    EXPECT_EQ(classesIn(classes, 0), (std::vector<Class>{Class::Negative, Class::Positive, Class::Positive}));
    EXPECT_DOUBLE_EQ(step.threshold(0), 50.0);
    // No threshold exists for a channel that was not split, and asking for it ends the process.
    // The death test runs this in a child process and looks for the word in its error output.
    EXPECT_DEATH(step.threshold(1), "precondition");
}

TEST_F(Classification, degenerateChannels)
{
    struct Case {
        const char* what;
        DropletContainer_t droplets;
        std::vector<Class> classes;
        double threshold;
    };
    // Fewer than two valid droplets cannot be split and give threshold 0. Equal values are all
    // Negative, and with no positive droplet the largest double takes the place of the upper value
    // in the midpoint.
    const std::vector<Case> cases{
        {"one valid droplet",
         {droplet(kValid, {{0, 700}}), droplet(kRejected, {{0, 10}})},
         {Class::Undefined, Class::Undefined},
         0.0},
        {"no valid droplet",
         {droplet(kRejected, {{0, 700}}), droplet(0, {{0, 10}})},
         {Class::Undefined, Class::Undefined},
         0.0},
        {"all equal",
         {droplet(kValid, {{0, 300}}), droplet(kValid, {{0, 300}}), droplet(kValid, {{0, 300}})},
         {Class::Negative, Class::Negative, Class::Negative},
         (300.0 + std::numeric_limits<double>::max()) * 0.5},
    };
    for (const Case& c : cases) {
        // One step serves all cases, so this also shows that each run replaces the threshold of
        // the run before.
        const auto classes = step.run(c.droplets, configWithChannels({0}, 0));
        EXPECT_EQ(classesIn(classes, 0), c.classes) << c.what;
        EXPECT_EQ(step.threshold(0), c.threshold) << c.what;
    }
}

TEST_F(Classification, noDropletGivesNothingAndKeepsThePreviousThresholds)
{
    const Config config = configWithChannels({0}, 0);
    // Sets the threshold to (1 + 11) / 2 = 6, which the empty run below must leave alone.
    step.run({droplet(kValid, {{0, 1}}), droplet(kValid, {{0, 11}})}, config);
    // Drops the text of the first run, so that what is found later can only come from the empty
    // run.
    log.str(L"");
    EXPECT_TRUE(step.run({}, config).empty());
    EXPECT_DOUBLE_EQ(step.threshold(0), 6.0);
    EXPECT_TRUE(log.str().empty());
}

TEST_F(Classification, anAnalysedChannelMissingFromTheFirstDropletEndsTheProcess)
{
    const DropletContainer_t droplets{droplet(kValid, {{0, 1}}), droplet(kValid, {{0, 11}})};
    // Channel 1 is analysed because it is the reference, although the table lacks it, and the
    // droplets carry no value for it.
    EXPECT_DEATH(step.run(droplets, configWithChannels({0}, 1)), "precondition");
}
