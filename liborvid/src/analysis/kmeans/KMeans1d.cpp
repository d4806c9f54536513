#include "liborvid/analysis/KMeans1d.h"

#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <boost/optional.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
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

} // namespace

void seedKMeansRandomGenerator()
{
    cv::theRNG().state = kRandomSeed;
}

KMeans1d::KMeans1d(const std::vector<double>& values, std::size_t k, std::size_t iterations, double epsilon)
    : values(values), k(k)
{
    VEXOR_EXPECTS(k >= 2);
    const int rows = LibUtils::narrow<int>(values.size());
    const int clusters = LibUtils::narrow<int>(k);
    const int rounds = LibUtils::narrow<int>(iterations);

    cv::Mat data(rows, 1, CV_32F);
    for (int i = 0; i < rows; ++i) {
        data.at<float>(i) = static_cast<float>(values[static_cast<std::size_t>(i)]);
    }
    cv::Mat rawLabels;
    cv::Mat centres;
    seedKMeansRandomGenerator();
    cv::kmeans(data, clusters, rawLabels,
               cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, rounds, epsilon), rounds,
               cv::KMEANS_PP_CENTERS, centres);
    auto disjoint = renumberedDisjoint(data, rawLabels, k);
    labels = disjoint ? std::move(*disjoint) : renumbered(values, data, rawLabels);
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
