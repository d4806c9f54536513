#include "liborvid/analysis/KMeans1d.h"

#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <algorithm>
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
    labels = renumbered(values, data, rawLabels);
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
