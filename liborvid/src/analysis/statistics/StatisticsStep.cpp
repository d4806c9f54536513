#include "liborvid/analysis/steps/Statistics.h"

#include <cmath>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

double meanOf(const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double v : values) {
        sum += v;
    }
    return sum / static_cast<double>(values.size());
}

double squaredDistanceSum(const std::vector<double>& values, double centre)
{
    double sum = 0.0;
    for (const double v : values) {
        sum += std::pow(v - centre, 2);
    }
    return sum;
}

} // namespace

Statistics::Statistics(std::wostream& log, QualityCriteria& qualityCriteria)
    : Step(6, L"Statistics", log), m_qualityCriteria(qualityCriteria)
{
}

StatisticsResult Statistics::run(const DropletContainer_t& droplets, std::size_t channel, const Config& config)
{
    logBegin();
    StatisticsResult result(droplets, channel, config.m_drop_diameter, config.m_resolution);
    // A channel without an entry in the channel table keeps an empty label.
    const auto entry = config.channels.find(channel);
    if (entry != config.channels.end()) {
        result.label = entry->second.name;
    }
    m_qualityCriteria.set(channel, L"qc_cluster_separation", clusterSeparation(droplets, channel, config));
    logEnd();
    return result;
}

double Statistics::clusterSeparation(const DropletContainer_t& droplets, std::size_t channel,
                                     const Config& /*config*/) const
{
    if (droplets.empty()) {
        return 0.0;
    }
    std::vector<double> positives;
    std::vector<double> others;
    for (const Droplet& droplet : droplets) {
        if (droplet.isValid()) {
            (droplet.isPositive(channel) ? positives : others).push_back(droplet.channelFluorescence(channel));
        }
    }
    const double meanP = meanOf(positives);
    const double meanN = meanOf(others);
    const auto countP = static_cast<double>(positives.size());
    const auto countN = static_cast<double>(others.size());
    const double a = squaredDistanceSum(positives, meanP);
    const double b = squaredDistanceSum(positives, meanN);
    const double c = squaredDistanceSum(others, meanP);
    const double d = squaredDistanceSum(others, meanN);
    return 1.0 - (a / countP + d / countN) / (b / countP + c / countN);
}

} // namespace Vostra::LibOrvid::Analysis::Steps
