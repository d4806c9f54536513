#include "liborvid/analysis/KMeans1d.h"

#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <boost/optional.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace Vostra::LibOrvid::Analysis {

namespace {

constexpr std::uint64_t kRandomSeed = 0x5eed5eedULL;

// Raw k-means labels renumbered by the value of their first occurrence, ascending: for
// one-dimensional clusters that is the order of their values.
//
// Equal data values always share the label of their first occurrence. OpenCV refills a
// cluster left empty with a point of another one, which splits identical values (all
// values equal, or fewer distinct values than clusters) into clusters that are not
// intervals; such a cluster is dropped instead and takes no number.
// The common case, without the lookup of every value: when the value ranges of the raw
// clusters do not overlap, equal values already share their label and ordering the clusters
// by their smallest value orders them as their first occurrences would. Nothing when they
// overlap (or a value is not a number).
boost::optional<std::vector<std::size_t>> renumberedDisjoint(const cv::Mat& data, const cv::Mat& rawLabels,
                                                             std::size_t k)
{
    std::vector<float> lowest(k, std::numeric_limits<float>::infinity());
    std::vector<float> highest(k, -std::numeric_limits<float>::infinity());
    const int rows = data.rows;
    for (int row = 0; row < rows; ++row) {
        const float value = data.at<float>(row);
        if (std::isnan(value)) {
            return boost::none;
        }
        const auto label = static_cast<std::size_t>(rawLabels.at<int>(row));
        lowest[label] = std::min(lowest[label], value);
        highest[label] = std::max(highest[label], value);
    }
    std::vector<std::size_t> order;
    for (std::size_t label = 0; label < k; ++label) {
        if (lowest[label] <= highest[label]) {
            order.push_back(label);
        }
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lowest[a] < lowest[b]; });
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (!(highest[order[i - 1]] < lowest[order[i]])) {
            return boost::none;
        }
    }
    std::vector<std::size_t> number(k);
    for (std::size_t i = 0; i < order.size(); ++i) {
        number[order[i]] = i;
    }
    std::vector<std::size_t> labels(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        labels[static_cast<std::size_t>(row)] = number[static_cast<std::size_t>(rawLabels.at<int>(row))];
    }
    return labels;
}

std::vector<std::size_t> renumbered(const std::vector<double>& values, const cv::Mat& data, const cv::Mat& rawLabels)
{
    std::vector<int> raw(values.size());
    std::unordered_map<float, int> labelOfValue;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int row = static_cast<int>(i);
        raw[i] = labelOfValue.emplace(data.at<float>(row), rawLabels.at<int>(row)).first->second;
    }
    std::vector<std::pair<double, int>> firstOccurrences;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const bool seen = std::any_of(firstOccurrences.begin(), firstOccurrences.end(),
                                      [&](const auto& entry) { return entry.second == raw[i]; });
        if (!seen) {
            firstOccurrences.emplace_back(values[i], raw[i]);
        }
    }
    std::stable_sort(firstOccurrences.begin(), firstOccurrences.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<std::size_t> labels(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto position = std::find_if(firstOccurrences.begin(), firstOccurrences.end(),
                                           [&](const auto& entry) { return entry.second == raw[i]; });
        labels[i] = static_cast<std::size_t>(position - firstOccurrences.begin());
    }
    return labels;
}

// The values as k-means reads them: one single-precision row each.
cv::Mat singlePrecisionImages(const std::vector<double>& values)
{
    const int rows = LibUtils::narrow<int>(values.size());
    cv::Mat data(rows, 1, CV_32F);
    auto* images = data.ptr<float>();
    for (int i = 0; i < rows; ++i) {
        images[i] = static_cast<float>(values[static_cast<std::size_t>(i)]);
    }
    return data;
}

cv::TermCriteria kMeansCriteria(std::size_t iterations, double epsilon)
{
    return cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, LibUtils::narrow<int>(iterations),
                            epsilon);
}

std::vector<std::size_t> orderedLabels(const std::vector<double>& values, const cv::Mat& data,
                                       const cv::Mat& rawLabels, std::size_t k)
{
    auto disjoint = renumberedDisjoint(data, rawLabels, k);
    return disjoint ? std::move(*disjoint) : renumbered(values, data, rawLabels);
}

// The random state each of `attempts` attempts of k-means++ starts from when they run one after
// the other from the fixed seed. The numbers an attempt draws (its seeding) do not depend on the
// values, so one attempt over k distinct values shows how far an attempt moves the generator.
std::vector<std::uint64_t> attemptStartStates(int clusters, std::size_t attempts)
{
    cv::Mat probe(clusters, 1, CV_32F);
    for (int i = 0; i < clusters; ++i) {
        probe.at<float>(i) = static_cast<float>(i);
    }
    cv::RNG& random = cv::theRNG();
    const auto saved = random.state;
    std::vector<std::uint64_t> starts{kRandomSeed};
    cv::Mat labels;
    while (starts.size() < attempts) {
        random.state = starts.back();
        cv::kmeans(probe, clusters, labels, cv::TermCriteria(cv::TermCriteria::COUNT, 2, 0.0), 1,
                   cv::KMEANS_PP_CENTERS);
        starts.push_back(random.state);
    }
    random.state = saved;
    return starts;
}

} // namespace

void seedKMeansRandomGenerator()
{
    cv::theRNG().state = kRandomSeed;
}

KMeans1d::KMeans1d(const std::vector<double>& values, std::size_t k, std::size_t iterations, double epsilon)
    : values(values), k(k)
{
    VEXOR_EXPECTS(k >= 2);
    const cv::Mat data = singlePrecisionImages(values);
    cv::Mat rawLabels;
    cv::Mat centres;
    seedKMeansRandomGenerator();
    const int rounds = LibUtils::narrow<int>(iterations);
    cv::kmeans(data, LibUtils::narrow<int>(k), rawLabels, kMeansCriteria(iterations, epsilon), rounds,
               cv::KMEANS_PP_CENTERS, centres);
    labels = orderedLabels(values, data, rawLabels, k);
}

KMeans1d::KMeans1d(const std::vector<double>& values, std::size_t k, std::vector<std::size_t> labels)
    : values(values), k(k), labels(std::move(labels))
{
}

struct KMeans1dAttempts::Impl {
    Impl(const std::vector<double>& values, std::size_t k, std::size_t iterations, double epsilon)
        : values(values), k(k), criteria(kMeansCriteria(iterations, epsilon)), data(singlePrecisionImages(values)),
          starts(attemptStartStates(LibUtils::narrow<int>(k), iterations))
    {
    }

    // Whether attempt `attempt` ending with `compactness` is kept over the best so far: k-means
    // keeps the first attempt of the lowest compactness (one that is not a number never
    // compares; attempt 0 stands when none does).
    bool beatsBest(std::size_t attempt, double compactness) const
    {
        if (!best) {
            return true;
        }
        if (std::isnan(compactness)) {
            return std::isnan(bestCompactness) && attempt < *best;
        }
        return std::isnan(bestCompactness) || compactness < bestCompactness ||
               (compactness == bestCompactness && attempt < *best);
    }

    const std::vector<double>& values;
    std::size_t k;
    cv::TermCriteria criteria;
    cv::Mat data;
    std::vector<std::uint64_t> starts;
    // The best attempt so far, kept alone so that the labels of the others are freed at once.
    std::mutex bestLock;
    boost::optional<std::size_t> best;
    double bestCompactness = 0.0;
    cv::Mat bestLabels;
};

KMeans1dAttempts::KMeans1dAttempts(const std::vector<double>& values, std::size_t k, std::size_t iterations,
                                   double epsilon)
{
    VEXOR_EXPECTS(k >= 2);
    VEXOR_EXPECTS(iterations >= 1);
    m_impl = std::make_unique<Impl>(values, k, iterations, epsilon);
}

KMeans1dAttempts::~KMeans1dAttempts() = default;

std::size_t KMeans1dAttempts::attemptCount() const
{
    return m_impl->starts.size();
}

void KMeans1dAttempts::run(std::size_t attempt)
{
    auto& d = *m_impl;
    VEXOR_EXPECTS(attempt < d.starts.size());
    cv::RNG& random = cv::theRNG();
    const auto saved = random.state;
    random.state = d.starts[attempt];
    cv::Mat rawLabels;
    cv::Mat centres;
    double compactness = 0.0;
    try {
        compactness = cv::kmeans(d.data, LibUtils::narrow<int>(d.k), rawLabels, d.criteria, 1, cv::KMEANS_PP_CENTERS,
                                 centres);
    } catch (...) {
        random.state = saved;
        throw;
    }
    random.state = saved;
    const std::lock_guard<std::mutex> guard(d.bestLock);
    if (d.beatsBest(attempt, compactness)) {
        d.best = attempt;
        d.bestCompactness = compactness;
        d.bestLabels = std::move(rawLabels);
    }
}

KMeans1d KMeans1dAttempts::result() const
{
    const auto& d = *m_impl;
    VEXOR_EXPECTS(d.best.has_value());
    return KMeans1d(d.values, d.k, orderedLabels(d.values, d.data, d.bestLabels, d.k));
}

std::vector<double> KMeans1d::thresholds() const
{
    std::vector<double> result;
    result.reserve(k - 1);
    for (std::size_t i = 1; i < k; ++i) {
        double lowMax = std::numeric_limits<double>::lowest();
        double highMin = std::numeric_limits<double>::max();
        for (std::size_t v = 0; v < values.size(); ++v) {
            if (labels[v] == i - 1) {
                lowMax = std::max(lowMax, values[v]);
            } else if (labels[v] == i) {
                highMin = std::min(highMin, values[v]);
            }
        }
        result.push_back((lowMax + highMin) * 0.5);
    }
    return result;
}

} // namespace Vostra::LibOrvid::Analysis
