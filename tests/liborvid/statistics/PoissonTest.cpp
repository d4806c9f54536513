/*
 * Checks the Poisson estimate that turns a count of positive droplets into a concentration per
 * microlitre, with its bounds and relative uncertainty. The free functions take a volume from
 * dropletVolume, while ConcentrationEstimate takes the diameter and must agree with them in its
 * own units. A table then covers the counts where the logarithm or a division has no finite
 * result.
 */
#include "liborvid/analysis/Poisson.h"
#include "liborvid/analysis/StatisticsResult.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vostra::LibOrvid::Analysis;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// (4/3) pi (63 um)^3 in microlitres.
const double kVolume126 = 4.0 / 3.0 * M_PI * 63.0 * 63.0 * 63.0 * 1e-9;

} // namespace

TEST(Poisson, dropletVolumeIsTheSphereInMicrolitres)
{
    EXPECT_NEAR(dropletVolume(126.0), kVolume126, 1e-18);
    EXPECT_NEAR(dropletVolume(126.0), 1.0473944e-3, 1e-10);
    EXPECT_EQ(dropletVolume(0.0), 0.0);
}

TEST(Poisson, thousandPositivesOfTwentyThousandAt126Micrometres)
{
    const double volume = dropletVolume(126.0);
    // The positive share is 1000 / 20000 = 0.05, so the concentration is -ln(0.95) / 1.0473944e-3
    // = 0.0512933 / 1.0473944e-3 = 48.97.
    EXPECT_NEAR(concentration(volume, 1000, 20000), 48.97, 0.005);
    EXPECT_NEAR(concentrationLowerBound(volume, 1000, 20000), 45.94, 0.005);
    EXPECT_NEAR(concentrationUpperBound(volume, 1000, 20000), 52.01, 0.005);
    // Half the width of [45.9414, 52.0128] over 48.9723.
    EXPECT_NEAR(relativeUncertainty(volume, 1000, 20000), 0.061989, 1e-5);

    // The estimate uses other units than the free functions: the volume is a million times larger,
    // and the uncertainty is in percent, 0.061989 x 100 = 6.1989.
    const ConcentrationEstimate estimate(126.0, 1000, 20000);
    EXPECT_EQ(estimate.diameter, 126.0);
    EXPECT_NEAR(estimate.volume, 1047.3944, 1e-3); // picolitres
    EXPECT_NEAR(estimate.concentration, 48.97, 0.005);
    EXPECT_NEAR(estimate.lowerBound, 45.94, 0.005);
    EXPECT_NEAR(estimate.upperBound, 52.01, 0.005);
    EXPECT_NEAR(estimate.relativeUncertainty, 6.1989, 1e-3);
}

TEST(Poisson, degenerateCounts)
{
    struct Case {
        const char* what;
        double positives;
        double total;
        double concentration;
        double lower;
        double upper;
        double relative;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the last row the lower bound is cut at 0, but the relative uncertainty still uses the
    // uncut limit of -0.0458246, which gives 1.96 instead of about 1.48.
    const std::vector<Case> cases{
        {"no positive", 0, 20000, 0.0, 0.0, 0.0, kInfinity},
        {"all positive", 20000, 20000, kInfinity, kInfinity, kInfinity, kInfinity},
        {"no droplet", 0, 0, 0.0, nan, 0.0, 0.0},
        // l = p - 1.96 sqrt(p (1 - p) / n) < 0: the interval stops at 0.
        {"one positive", 1, 20000, 0.0477387, 0.0, 0.1413111, (0.1413111 + 0.0458246) / (2 * 0.0477387)},
    };
    const double volume = dropletVolume(126.0);
    const auto expectValue = [](double actual, double expected, const char* what) {
        // NaN is unequal even to itself, and infinity minus infinity is NaN, so neither can go
        // through EXPECT_NEAR. Zeros are compared exactly, so a tiny remainder does not pass as
        // zero.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual)) << what;
        } else if (std::isinf(expected) || expected == 0.0) {
            EXPECT_EQ(actual, expected) << what;
        } else {
            EXPECT_NEAR(actual, expected, 1e-6) << what;
        }
    };
    for (const Case& c : cases) {
        expectValue(concentration(volume, c.positives, c.total), c.concentration, c.what);
        expectValue(concentrationLowerBound(volume, c.positives, c.total), c.lower, c.what);
        expectValue(concentrationUpperBound(volume, c.positives, c.total), c.upper, c.what);
        expectValue(relativeUncertainty(volume, c.positives, c.total), c.relative, c.what);
    }
}
