#pragma once
// One-dimensional k-means: clusters numbers, numbers the clusters from the lowest values
// to the highest and gives the thresholds between neighbouring clusters.

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid::Analysis {

// Puts OpenCV's random generator of the calling thread into a fixed state, so that the
// k-means++ seeding, and so every analysis, is repeatable run after run and across threads.
void seedKMeansRandomGenerator();

class KMeans1d {
public:
    // Clusters at once, starting from the fixed random state; k must be at least 2.
    // `iterations` is both the iteration limit and the number of attempts. The values are
    // kept by reference and must outlive the object.
    KMeans1d(const std::vector<double>& values, std::size_t k, std::size_t iterations, double epsilon);

    // k - 1 values: index i - 1 separates cluster i - 1 from cluster i, halfway between
    // the largest value of the one and the smallest of the other.
    std::vector<double> thresholds() const;

    const std::vector<double>& values;
    std::size_t k;
    // One label per value; 0 is the cluster of the lowest values.
    std::vector<std::size_t> labels;
};

} // namespace Vostra::LibOrvid::Analysis
