#pragma once
// One-dimensional k-means: clusters numbers, numbers the clusters from the lowest values
// to the highest and gives the thresholds between neighbouring clusters.

#include <cstddef>
#include <memory>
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

private:
    friend class KMeans1dAttempts;
    KMeans1d(const std::vector<double>& values, std::size_t k, std::vector<std::size_t> labels);
};

// The clustering of KMeans1d split into its attempts, so that the attempts of one or several
// clusterings can share a pool of threads. Each attempt starts from the random state that the
// attempts before it leave in KMeans1d's run, and the result is the first attempt of the
// lowest compactness, as there: the clusters equal KMeans1d's whatever the threads and order.
class KMeans1dAttempts {
public:
    // Nothing is clustered yet; k must be at least 2 and `iterations` at least 1. The values
    // are kept by reference and must outlive the object. Their single-precision images, which
    // k-means clusters, are made once here.
    KMeans1dAttempts(const std::vector<double>& values, std::size_t k, std::size_t iterations, double epsilon);
    ~KMeans1dAttempts();
    KMeans1dAttempts(const KMeans1dAttempts&) = delete;
    KMeans1dAttempts& operator=(const KMeans1dAttempts&) = delete;

    std::size_t attemptCount() const;
    // Runs one attempt (below attemptCount()) on the calling thread, leaving that thread's
    // random generator as it found it. Distinct attempts may run at the same time; OpenCV's
    // errors (fewer values than clusters) are thrown.
    void run(std::size_t attempt);
    // Once every attempt has run (at least one, as a contract): the clusters of the best one.
    KMeans1d result() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Vostra::LibOrvid::Analysis
