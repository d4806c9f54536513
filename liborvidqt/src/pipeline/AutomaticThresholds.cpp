#include "liborvidqt/pipeline/AutomaticThresholds.h"

#include "liborvid/analysis/KMeans1d.h"
#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/pipeline/DropletPipelines.h"
#include "liborvidqt/pipeline/FilterModel.h"
#include "liborvidqt/pipeline/MultiChamberDropletIterator.h"
#include "libutils/Contract.h"
#include "libutils/MapAccess.h"
#include "pipeline/ParallelLoop.h"

#include <gsl/narrow>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <utility>

namespace Vostra::LibOrvidQt {

using DropletPipeline::AreaFilterModel;

namespace {

std::size_t roundedThreshold(double value)
{
    const double rounded = std::round(value);
    // 2^64: the first value that does not fit.
    if (!(rounded >= 0.0 && rounded < 18446744073709551616.0)) {
        throw gsl::narrowing_error{};
    }
    return static_cast<std::size_t>(rounded);
}

// The threshold of values that k-means cannot split: none, or all alike in single precision.
boost::optional<std::size_t> thresholdWithoutClustering(const std::vector<double>& values)
{
    if (values.empty()) {
        return std::size_t{0};
    }
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    if (*lowest == *highest) {
        // One group only: above every value, as k-means puts its threshold then.
        return roundedThreshold(std::floor(*highest) + 1.0);
    }
    if (static_cast<float>(*lowest) == static_cast<float>(*highest)) {
        // k-means clusters single-precision images of the values, which are all one here: it
        // finds one group and no threshold, although the values differ.
        return roundedThreshold((*lowest + *highest) * 0.5);
    }
    return boost::none;
}

std::size_t clusteredThreshold(const LibOrvid::Analysis::KMeans1d& clusters)
{
    return roundedThreshold(clusters.thresholds().front());
}

// kMeansThreshold of every value list, the attempts of all clusterings sharing OpenCV's
// workers: each attempt runs on its task's thread, and no second pool competes with OpenCV's
// for the cores. The lists are prepared side by side, and the attempt that ends a list's
// clustering takes its threshold at once, while the other lists' attempts go on. With one
// worker the clusterings run whole, one after the other, which spares each attempt's own
// buffers.
std::vector<std::size_t> kMeansThresholds(const std::vector<const std::vector<double>*>& valueLists)
{
    if (cv::getNumThreads() <= 1) {
        std::vector<std::size_t> result;
        for (const auto* values : valueLists) {
            const auto direct = thresholdWithoutClustering(*values);
            result.push_back(direct ? *direct : clusteredThreshold(LibOrvid::Analysis::KMeans1d(*values, 2, 5, 5.0)));
        }
        return result;
    }
    const std::size_t lists = valueLists.size();
    std::vector<boost::optional<std::size_t>> thresholds(lists);
    std::vector<std::unique_ptr<LibOrvid::Analysis::KMeans1dAttempts>> clusterings(lists);
    DropletPipeline::forEachPositionOnOpenCvWorkers(lists, [&](std::size_t list) {
        thresholds[list] = thresholdWithoutClustering(*valueLists[list]);
        if (!thresholds[list]) {
            clusterings[list] = std::make_unique<LibOrvid::Analysis::KMeans1dAttempts>(*valueLists[list], 2, 5, 5.0);
        }
    });
    std::vector<std::pair<std::size_t, std::size_t>> attempts; // (list, attempt)
    const auto attemptsLeft = std::make_unique<std::atomic<std::size_t>[]>(lists);
    for (std::size_t list = 0; list < lists; ++list) {
        if (clusterings[list]) {
            attemptsLeft[list] = clusterings[list]->attemptCount();
            for (std::size_t attempt = 0; attempt < clusterings[list]->attemptCount(); ++attempt) {
                attempts.emplace_back(list, attempt);
            }
        }
    }
    DropletPipeline::forEachPositionOnOpenCvWorkers(attempts.size(), [&](std::size_t position) {
        const auto [list, attempt] = attempts[position];
        clusterings[list]->run(attempt);
        if (--attemptsLeft[list] == 0) {
            thresholds[list] = clusteredThreshold(clusterings[list]->result());
            clusterings[list].reset();
        }
    });
    std::vector<std::size_t> result;
    for (const auto& threshold : thresholds) {
        result.push_back(*threshold);
    }
    return result;
}

std::map<std::size_t, std::size_t> thresholdsByChannel(const std::vector<std::size_t>& channels,
                                                       const std::vector<std::size_t>& thresholds)
{
    std::map<std::size_t, std::size_t> result;
    for (std::size_t position = 0; position < channels.size(); ++position) {
        result.emplace(channels[position], thresholds[position]);
    }
    return result;
}

} // namespace

std::size_t kMeansThreshold(const std::vector<double>& values)
{
    return kMeansThresholds({&values}).front();
}

std::vector<double> fluorescenceValues(const Data::DropletPipelines& pipelines, std::size_t channel,
                                       const boost::optional<std::vector<std::size_t>>& chambers)
{
    const auto range = chambers ? Data::makeMultiChamberDropletRange(pipelines.buffers(), *chambers)
                                : Data::makeAllChambersDropletRange(pipelines.buffers());
    std::vector<double> values;
    values.reserve(range.size());
    for (const auto& droplet : range) {
        values.push_back(static_cast<double>(LibUtils::valueAt(droplet.fluorescence, channel)));
    }
    return values;
}

std::size_t computeAutomaticThreshold(const Data::DropletPipelines& pipelines, std::size_t channel,
                                      const boost::optional<std::vector<std::size_t>>& chambers)
{
    return kMeansThreshold(fluorescenceValues(pipelines, channel, chambers));
}

std::map<std::size_t, std::vector<double>>
compensatedFluorescenceValues(const Data::Experiment& experiment,
                              const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons,
                              const LibOrvid::Compensation& compensation, const std::vector<std::size_t>& channels)
{
    const auto& chambers = experiment.chambers();
    VEXOR_EXPECTS(exclusionPolygons.empty() || exclusionPolygons.size() == chambers.size());
    const std::vector<LibUtils::Polygon> noPolygons;
    // Every chamber has the experiment's channels.
    const auto chamberChannels = experiment.channelIds();
    const auto polygonsOf = [&](std::size_t chamber) -> const std::vector<LibUtils::Polygon>& {
        return exclusionPolygons.empty() ? noPolygons : exclusionPolygons[chamber];
    };

    // One pass over the droplets: every chamber writes the values of the droplets it keeps from
    // where its droplets begin in lists as long as all droplets together, and the gaps that
    // excluded droplets leave are closed afterwards. A kept droplet carries exactly the
    // experiment's channels, which the compensation keeps in their order.
    std::vector<std::size_t> starts{0};
    for (const auto& chamber : chambers) {
        starts.push_back(starts.back() + chamber->droplets().size());
    }
    std::map<std::size_t, std::vector<double>> result;
    for (const auto channel : channels) {
        result[channel];
    }
    std::vector<std::vector<double>*> lists; // the experiment's channels' lists, in channel order
    if (starts.back() > 0) {
        for (const auto channel : chamberChannels) {
            lists.push_back(&result[channel]);
        }
    }
    // Side by side: each list is megabytes of fresh memory to clear.
    DropletPipeline::forEachPositionInParallel(lists.size(),
                                               [&](std::size_t list) { lists[list]->resize(starts.back()); });

    std::vector<std::size_t> keptCounts(chambers.size());
    DropletPipeline::forEachPositionInParallel(chambers.size(), [&](std::size_t chamber) {
        std::vector<double*> next;
        for (auto* list : lists) {
            next.push_back(list->data() + starts[chamber]);
        }
        std::size_t kept = 0;
        for (const auto& droplet : chambers[chamber]->droplets()) {
            if (!AreaFilterModel::isExcluded(droplet, chamberChannels, polygonsOf(chamber))) {
                std::size_t position = 0;
                for (const auto& entry : compensation.apply(droplet.fluorescence)) {
                    next[position++][kept] = static_cast<double>(entry.second);
                }
                ++kept;
            }
        }
        keptCounts[chamber] = kept;
    });

    // Each chamber's values move down to where the kept values before them end.
    std::size_t end = 0;
    for (std::size_t chamber = 0; chamber < chambers.size(); ++chamber) {
        if (end != starts[chamber]) {
            for (auto* list : lists) {
                const auto from = list->begin() + static_cast<std::ptrdiff_t>(starts[chamber]);
                std::copy(from, from + static_cast<std::ptrdiff_t>(keptCounts[chamber]),
                          list->begin() + static_cast<std::ptrdiff_t>(end));
            }
        }
        end += keptCounts[chamber];
    }
    for (auto* list : lists) {
        list->resize(end);
    }
    if (end == 0) {
        // Without a kept droplet only the listed channels have lists.
        for (const auto channel : chamberChannels) {
            if (std::find(channels.begin(), channels.end(), channel) == channels.end()) {
                result.erase(channel);
            }
        }
    }
    return result;
}

std::map<std::size_t, std::size_t>
computeAutomaticThresholds(const Data::Experiment& experiment,
                           const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons,
                           const LibOrvid::Compensation& compensation, const std::vector<std::size_t>& channels)
{
    // Only the listed channels: the threshold set built from the result covers those alone.
    const auto values = compensatedFluorescenceValues(experiment, exclusionPolygons, compensation, channels);
    std::vector<const std::vector<double>*> valueLists;
    for (const auto channel : channels) {
        valueLists.push_back(&values.at(channel));
    }
    const auto thresholds = kMeansThresholds(valueLists);
    return thresholdsByChannel(channels, thresholds);
}

std::map<std::size_t, std::size_t> computeAutomaticThresholds(const Data::DropletPipelines& pipelines,
                                                              const std::vector<std::size_t>& channels)
{
    const auto buffers = pipelines.buffers();
    // Where each chamber's values begin: every chamber writes straight to its place.
    std::vector<std::size_t> offsets{0};
    for (std::size_t chamber = 0; chamber < buffers->size(); ++chamber) {
        offsets.push_back(offsets.back() + buffers->droplets(chamber).size());
    }
    std::vector<std::vector<double>> values(channels.size());
    // Side by side: each list is megabytes of fresh memory to clear.
    DropletPipeline::forEachPositionInParallel(values.size(),
                                               [&](std::size_t list) { values[list].resize(offsets.back()); });
    // One pass over each chamber's droplets for all channels.
    DropletPipeline::forEachPositionInParallel(buffers->size(), [&](std::size_t chamber) {
        const auto& droplets = buffers->droplets(chamber);
        std::vector<double*> next;
        for (auto& list : values) {
            next.push_back(list.data() + offsets[chamber]);
        }
        for (const auto& droplet : droplets) {
            for (std::size_t position = 0; position < channels.size(); ++position) {
                *next[position]++ = static_cast<double>(LibUtils::valueAt(droplet.fluorescence, channels[position]));
            }
        }
    });
    std::vector<const std::vector<double>*> valueLists;
    for (const auto& list : values) {
        valueLists.push_back(&list);
    }
    return thresholdsByChannel(channels, kMeansThresholds(valueLists));
}

} // namespace Vostra::LibOrvidQt
