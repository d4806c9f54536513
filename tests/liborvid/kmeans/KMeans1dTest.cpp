/*
 * Checks the clustering of single numbers into k groups, with labels in ascending order of the
 * groups and thresholds between neighbours. KMeans1d does the whole work in its constructor, while
 * KMeans1dAttempts splits it: construct, run each attempt by its number, then ask for the result.
 * Both must agree exactly, whatever cv::theRNG() holds.
 */
#include "liborvid/analysis/KMeans1d.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

using Vostra::LibOrvid::Analysis::KMeans1d;
using Vostra::LibOrvid::Analysis::KMeans1dAttempts;

namespace {

constexpr double kHuge = std::numeric_limits<double>::max();

} // namespace

TEST(KMeans1d, labelsRunFromTheLowestClusterAndThresholdsLieHalfway)
{
    struct Case {
        std::vector<double> values;
        std::size_t k;
        std::vector<std::size_t> labels;
        std::vector<double> thresholds;
    };
    // A threshold lies midway between the largest value of one cluster and the smallest of the
    // next, not between their means: 100, 105 and 900, 950 give (105 + 900) / 2 = 502.5, where the
    // means would give 513.75.
    const std::vector<Case> cases{
        {{1, 2, 10, 11}, 2, {0, 0, 1, 1}, {6.0}},
        {{10, 11, 1, 2}, 2, {1, 1, 0, 0}, {6.0}},
        {{-5, -4, 3, 4}, 2, {0, 0, 1, 1}, {-0.5}},
        {{900, 100, 950, 105}, 2, {1, 0, 1, 0}, {502.5}},
        {{50, 1, 30, 2, 10, 31, 11, 51}, 4, {3, 0, 2, 0, 1, 2, 1, 3}, {6.0, 20.5, 40.5}},
        // Equal values form one cluster; the missing cluster leaves the largest double in
        // the threshold.
        {{5, 5, 5, 5}, 2, {0, 0, 0, 0}, {(5.0 + kHuge) * 0.5}},
        {{1, 1, 1, 9, 9, 9}, 3, {0, 0, 0, 1, 1, 1}, {5.0, (9.0 + kHuge) * 0.5}},
    };
    for (const Case& c : cases) {
        const KMeans1d clusters(c.values, c.k, 5, 5.0);
        EXPECT_EQ(clusters.labels, c.labels) << c.values.front() << " k=" << c.k;
        EXPECT_EQ(clusters.thresholds(), c.thresholds) << c.values.front() << " k=" << c.k;
    }
}

TEST(KMeans1d, sameInputGivesTheSameClustersWhateverTheRandomState)
{
    // Overlapping values, where the k-means++ seeding decides the split.
    std::vector<double> values;
    cv::RNG rng(3);
    for (int i = 0; i < 400; ++i) {
        values.push_back(rng.gaussian(30.0) + (i % 3) * 40.0);
    }
    const KMeans1d first(values, 5, 5, 0.01);
    // Changes the global generator between two equal calls; a seeding that drew from it could then
    // split the values differently.
    cv::theRNG().state = 12345;
    cv::theRNG().next();
    const KMeans1d second(values, 5, 5, 0.01);
    EXPECT_EQ(first.labels, second.labels);
    EXPECT_EQ(first.thresholds(), second.thresholds());
}

TEST(KMeans1d, moreClustersThanValuesIsOpenCvsError)
{
    const std::vector<double> values{1.0};
    // Too few values end in an exception that a caller can catch, unlike k below 2, which ends the
    // process.
    EXPECT_THROW(KMeans1d(values, 2, 5, 5.0), cv::Exception);
}

TEST(KMeans1dDeath, fewerThanTwoClustersEndsTheProcess)
{
    const std::vector<double> values{1.0, 2.0};
    EXPECT_DEATH(KMeans1d(values, 1, 5, 5.0), "precondition");
}

TEST(KMeans1dAttempts, attemptsRunOnAnyThreadsInAnyOrderGiveKMeans1dsClusters)
{
    // Overlapping groups, where the seeding of each attempt decides the split and the attempts
    // end with different compactness.
    const auto overlapping = [](std::uint64_t seed, int count, double spread) {
        std::vector<double> values;
        cv::RNG rng(seed);
        for (int i = 0; i < count; ++i) {
            // Rounding leaves many repeated whole numbers in three groups around 1000, 1040 and
            // 1080.
            values.push_back(std::round(rng.gaussian(spread) + (i % 3) * 40.0 + 1000.0));
        }
        return values;
    };
    struct Case {
        std::vector<double> values;
        std::size_t k;
        std::size_t iterations;
    };
    // The last case holds 16777217, which a float cannot represent: it rounds to 16777216 and so
    // equals its neighbour there, though the two differ as doubles.
    const std::vector<Case> cases{
        {overlapping(3, 400, 30.0), 2, 5},   {overlapping(4, 2000, 25.0), 3, 5}, {overlapping(5, 999, 60.0), 5, 5},
        {overlapping(6, 3000, 15.0), 2, 1},  {{5, 5, 5, 5}, 2, 5},               {{1, 1, 1, 9, 9, 9}, 3, 4},
        {{16777216, 16777217, 3}, 2, 5},
    };
    for (const auto& c : cases) {
        const KMeans1d whole(c.values, c.k, c.iterations, 0.01);
        KMeans1dAttempts attempts(c.values, c.k, c.iterations, 0.01);
        ASSERT_EQ(attempts.attemptCount(), c.iterations);
        cv::theRNG().state = 777; // not the attempts' concern
        std::vector<std::thread> threads;
        // cv::theRNG() is separate for each thread, so no attempt finds generator state left by
        // another.
        for (std::size_t a = attempts.attemptCount(); a-- > 0;) {
            threads.emplace_back([&attempts, a] { attempts.run(a); });
            threads.back().join(); // last attempt first, each on a thread of its own
        }
        EXPECT_EQ(cv::theRNG().state, 777u);
        const auto parted = attempts.result();
        EXPECT_EQ(parted.labels, whole.labels) << c.values.size() << " values, k=" << c.k;
        EXPECT_EQ(parted.thresholds(), whole.thresholds()) << c.values.size() << " values, k=" << c.k;
    }
}

TEST(KMeans1dAttempts, fewerValuesThanClustersIsOpenCvsError)
{
    const std::vector<double> values{1.0};
    // Construction must succeed with too few values; the error comes only when an attempt runs.
    KMeans1dAttempts attempts(values, 2, 5, 5.0);
    EXPECT_THROW(attempts.run(0), cv::Exception);
}
