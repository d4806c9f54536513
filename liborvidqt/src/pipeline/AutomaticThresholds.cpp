#include "liborvidqt/pipeline/AutomaticThresholds.h"

#include "liborvid/analysis/KMeans1d.h"
#include "liborvidqt/data/Experiment.h"
#include "liborvidqt/pipeline/DropletPipelines.h"
#include "liborvidqt/pipeline/MultiChamberDropletIterator.h"
#include "libutils/Contract.h"
#include "libutils/MapAccess.h"
#include "pipeline/ParallelLoop.h"

#include <gsl/narrow>

#include <algorithm>
#include <cmath>

namespace Vostra::LibOrvidQt {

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

bool isExcluded(const LibOrvid::Droplet& droplet, const std::vector<LibUtils::Polygon>& polygons)
{
    return std::any_of(polygons.begin(), polygons.end(),
                       [&](const LibUtils::Polygon& polygon) { return polygon.contains(droplet.position); });
}

} // namespace

std::size_t kMeansThreshold(const std::vector<double>& values)
{
    if (values.empty()) {
        return 0;
    }
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    if (*lowest == *highest) {
        // One group only: above every value, as k-means puts its threshold then.
        return roundedThreshold(std::floor(*highest) + 1.0);
    }
    const LibOrvid::Analysis::KMeans1d kMeans(values, 2, 5, 5.0);
    return roundedThreshold(kMeans.thresholds().front());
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
    using ValuesByChannel = std::map<std::size_t, std::vector<double>>;
    ValuesByChannel empty;
    for (const auto channel : channels) {
        empty[channel];
    }
    std::vector<ValuesByChannel> perChamber(chambers.size(), empty);
    const std::vector<LibUtils::Polygon> noPolygons;
    DropletPipeline::forEachPositionInParallel(chambers.size(), [&](std::size_t chamber) {
        const auto& polygons = exclusionPolygons.empty() ? noPolygons : exclusionPolygons[chamber];
        auto& values = perChamber[chamber];
        for (auto& [channel, list] : values) {
            list.reserve(chambers[chamber]->dropletCount());
        }
        for (const auto& droplet : chambers[chamber]->droplets()) {
            if (isExcluded(droplet, polygons)) {
                continue;
            }
            for (const auto& [channel, value] : compensation.apply(droplet.fluorescence)) {
                values[channel].push_back(static_cast<double>(value));
            }
        }
    });
    ValuesByChannel result = std::move(empty);
    for (auto& values : perChamber) {
        for (auto& [channel, list] : values) {
            auto& target = result[channel];
            target.insert(target.end(), list.begin(), list.end());
            list = {};
        }
    }
    return result;
}

std::map<std::size_t, std::size_t>
computeAutomaticThresholds(const Data::Experiment& experiment,
                           const std::vector<std::vector<LibUtils::Polygon>>& exclusionPolygons,
                           const LibOrvid::Compensation& compensation, const std::vector<std::size_t>& channels)
{
    // One channel after the other: OpenCV spreads each clustering over its own workers.
    // Only the listed channels: the threshold set built from the result covers those alone.
    const auto values = compensatedFluorescenceValues(experiment, exclusionPolygons, compensation, channels);
    // One channel per task. OpenCV lends its own workers to one clustering at a time and runs
    // the others on their task's thread, so the two pools do not multiply.
    std::vector<std::size_t> thresholds(channels.size());
    DropletPipeline::forEachPositionInParallel(channels.size(), [&](std::size_t position) {
        thresholds[position] = kMeansThreshold(values.at(channels[position]));
    });
    std::map<std::size_t, std::size_t> result;
    for (std::size_t position = 0; position < channels.size(); ++position) {
        result.emplace(channels[position], thresholds[position]);
    }
    return result;
}

} // namespace Vostra::LibOrvidQt
