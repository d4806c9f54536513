/*
 * Checks the summary of one chamber and channel: droplet counts, share of positives, mean diameter
 * and concentration, and the separation of the positive and negative clusters. StatisticsResult
 * computes the summary from the droplets directly, and the Statistics step adds the channel label,
 * writes a log and stores the separation in the QualityCriteria it was given. Hand-made droplets
 * with simple radii and fluorescences keep the expected values easy to work out.
 */
#include "liborvid/analysis/steps/Statistics.h"
#include "liborvid/analysis/StatisticsResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace Vostra::LibOrvid::Analysis;
using Vostra::LibOrvid::Class;

namespace {

constexpr std::int32_t kValid = statusCode(DropletStatus::Valid);

// A droplet whose box gives the radius 0.5 sqrt(width x length).
Droplet droplet(std::int32_t status, double fluorescence, Class cls, double width = 16.0, double length = 25.0)
{
    // Fluorescence and class are both stored under channel 2 alone, so a test that asks for
    // another channel meets a droplet without a class.
    Vostra::LibImageProcessing::Feature feature;
    feature.box.width = width;
    feature.box.length = length;
    return Droplet(std::move(feature), status, {{2, fluorescence}}, {{2, cls}});
}

} // namespace

TEST(StatisticsResult, countsValidDropletsAndTheirPositives)
{
    // The Oil and Undetermined droplets are positive and far larger than the others. Counting
    // either of them would change the counts, the percentage and the mean diameter at once.
    const DropletContainer_t droplets{
        droplet(kValid, 900, Class::Positive, 16.0, 25.0), // radius 10
        droplet(kValid, 100, Class::Negative, 18.0, 18.0), // radius 9
        droplet(kValid, 110, Class::Negative, 16.0, 16.0), // radius 8
        droplet(kValid, 120, Class::Negative, 14.0, 14.0), // radius 7
        droplet(statusCode(DropletStatus::Oil), 950, Class::Positive, 100.0, 100.0),
        droplet(statusCode(DropletStatus::Undetermined), 950, Class::Positive, 100.0, 100.0),
    };
    // The arguments after the droplets are the channel, the configured droplet diameter in
    // micrometres and the size of a pixel in micrometres.
    const StatisticsResult result(droplets, 2, 126.0, 6.75);

    EXPECT_EQ(result.label, "");
    EXPECT_EQ(result.dropletCount, 4u);
    EXPECT_EQ(result.positiveCount, 1u);
    EXPECT_DOUBLE_EQ(result.positivePercentage, 25.0);
    const double volume = 4.0 / 3.0 * M_PI * 63.0 * 63.0 * 63.0 * 1e-9;
    // One of four is positive, so the concentration is -ln(1 - 0.25) = 0.28768 over 1.0473944e-3
    // microlitres, about 274.7 per microlitre. The division by 1000 turns this into about 0.2747
    // per nanolitre.
    EXPECT_NEAR(result.concentrationPerNanolitre, -std::log(0.75) / volume / 1000.0, 1e-9);
    // Mean of the diameters 20, 18, 16 and 14 pixels, at 6.75 micrometres per pixel.
    EXPECT_DOUBLE_EQ(result.meanDiameter, 17.0 * 6.75);
    // Both estimates are optional, so the test must stop here before the lines below dereference
    // an empty one.
    ASSERT_TRUE(result.configuredDiameterEstimate && result.measuredDiameterEstimate);
    EXPECT_EQ(result.configuredDiameterEstimate->diameter, 126.0);
    EXPECT_NEAR(result.configuredDiameterEstimate->concentration, -std::log(0.75) / volume, 1e-9);
    EXPECT_DOUBLE_EQ(result.measuredDiameterEstimate->diameter, 17.0 * 6.75);
}

TEST(StatisticsResult, noValidDroplet)
{
    const StatisticsResult result({droplet(statusCode(DropletStatus::Excluded), 5, Class::Positive)}, 2, 126.0, 6.75);
    EXPECT_EQ(result.dropletCount, 0u);
    EXPECT_EQ(result.positiveCount, 0u);
    // With no valid droplet, the share and the mean have nothing to divide by and are NaN, while
    // the concentration is a plain 0.
    EXPECT_TRUE(std::isnan(result.positivePercentage));
    EXPECT_EQ(result.concentrationPerNanolitre, 0.0);
    EXPECT_TRUE(std::isnan(result.meanDiameter));
    // No concentration and no interval rather than a NaN lower bound.
    EXPECT_FALSE(result.configuredDiameterEstimate);
    EXPECT_FALSE(result.measuredDiameterEstimate);
}

TEST(StatisticsResultDeath, aValidDropletWithoutAClassEndsTheProcess)
{
    // The droplet has a class for channel 2, but channel 3 is asked for. A valid droplet must have
    // a class in the requested channel.
    EXPECT_DEATH(StatisticsResult({droplet(kValid, 5, Class::Positive)}, 3, 126.0, 6.75), "precondition");
}

TEST(StatisticsStep, labelsTheResultAndStoresTheClusterSeparation)
{
    Config config;
    // Removes the default channels, so the label "HEX" can come only from the entry added for
    // channel 2.
    config.channels.clear();
    config.channels.emplace(2, ChannelConfig("HEX"));
    std::wostringstream log;
    QualityCriteria criteria;
    Steps::Statistics step(log, criteria);

    // P = {900, 1100}, N = {100, 300}: mP = 1000, mN = 200.
    const DropletContainer_t droplets{droplet(kValid, 900, Class::Positive), droplet(kValid, 100, Class::Negative),
                                      droplet(kValid, 1100, Class::Positive), droplet(kValid, 300, Class::Undefined),
                                      droplet(statusCode(DropletStatus::Excluded), 5000, Class::Negative)};
    // The droplet classed Undefined belongs to N with its 300, so everything valid that is not
    // positive counts as negative. The excluded droplet at 5000 would move mN far up if it were
    // used.
    const StatisticsResult result = step.run(droplets, 2, config);
    EXPECT_EQ(result.label, "HEX");
    EXPECT_EQ(result.dropletCount, 4u);
    EXPECT_EQ(result.positiveCount, 2u);
    // Own cluster: (100^2 + 100^2) / 2 twice; other cluster: (700^2 + 900^2) / 2 twice.
    const double own = 10000.0 + 10000.0;
    const double other = (490000.0 + 810000.0) / 2.0 * 2.0;
    // The result is 1 - 20000 / 1300000, about 0.985. It nears 1 as the droplets lie closer to
    // their own mean than to the other one.
    EXPECT_DOUBLE_EQ(criteria.get(2, L"qc_cluster_separation"), 1.0 - own / other);
    EXPECT_NE(log.str().find(L"STEP 6 - Statistics"), std::wstring::npos);

    // No droplets at all give 0, but droplets of one kind only give NaN, because the mean of the
    // other cluster does not exist. A caller has to expect both results.
    EXPECT_EQ(step.clusterSeparation({}, 2, config), 0.0);
    EXPECT_TRUE(std::isnan(step.clusterSeparation({droplet(kValid, 1, Class::Positive)}, 2, config)));
    EXPECT_TRUE(std::isnan(step.clusterSeparation({droplet(kValid, 1, Class::Negative)}, 2, config)));
}
