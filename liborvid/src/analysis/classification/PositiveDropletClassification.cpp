/*
 * Splits droplets into positive and negative for each configured channel, using a one-dimensional
 * k-means with two clusters on the fluorescence of the valid droplets. run returns one class map
 * per droplet, in droplet order, and stores the threshold of each channel. threshold reads those
 * stored values, so run has to come first.
 */
#include "liborvid/analysis/steps/PositiveDropletClassification.h"

#include "liborvid/analysis/KMeans1d.h"

#include "libutils/Contract.h"

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

constexpr std::size_t kClusters = 2;
constexpr std::size_t kIterations = 5;
constexpr double kEpsilon = 5.0;

} // namespace

PositiveDropletClassification::PositiveDropletClassification(std::wostream& log, QualityCriteria& qualityCriteria)
    : Step(5, L"Positive droplet classification", log), m_qualityCriteria(qualityCriteria)
{
}

std::vector<PositiveDropletClassification::ClassMap>
PositiveDropletClassification::run(const DropletContainer_t& droplets, const Config& config)
{
    if (droplets.empty()) {
        return {};
    }
    const std::vector<std::uint64_t> channels = config.analysedChannels();
    for (const std::uint64_t channel : channels) {
        // Only the first droplet is checked, so the caller must supply droplets that share the
        // same channels.
        VEXOR_EXPECTS(droplets.front().fluorescence.count(channel) == 1);
    }
    m_thresholds.clear();
    logBegin();

    ClassMap undefined;
    for (const std::uint64_t channel : channels) {
        undefined.emplace(channel, Class::Undefined);
    }
    // Undefined remains for invalid droplets, for channels with fewer than two valid droplets, and
    // for a reference channel that is not configured.
    std::vector<ClassMap> classes(droplets.size(), undefined);
    // Walks the configured channels, not the analysed ones: a reference channel added by
    // analysedChannels gets no threshold, and asking for it breaks the contract in threshold.
    for (const auto& entry : config.channels) {
        m_thresholds[entry.first] = classifyChannel(droplets, classes, entry.first);
    }

    logEnd();
    return classes;
}

double PositiveDropletClassification::threshold(std::size_t channel) const
{
    const auto found = m_thresholds.find(channel);
    VEXOR_EXPECTS(found != m_thresholds.end());
    return found->second;
}

double PositiveDropletClassification::classifyChannel(const DropletContainer_t& droplets,
                                                      std::vector<ClassMap>& classes, std::size_t channel) const
{
    VEXOR_EXPECTS(!droplets.empty());
    VEXOR_EXPECTS(classes.size() == droplets.size());
    const std::vector<double> values = validFluorescence(droplets, channel);
    // Two clusters need two values; the classes stay untouched and the threshold is 0.
    if (values.size() < 2) {
        return 0.0;
    }
    const KMeans1d clusters(values, kClusters, kIterations, kEpsilon);
    std::size_t next = 0;
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        // Labels exist for valid droplets only, so next advances only here. With valid, invalid,
        // valid, the labels 0 and 1 go to droplets 0 and 2. The test must match the filter in
        // validFluorescence.
        if (droplets[i].isValid()) {
            classes[i][channel] = clusters.labels[next++] == 1 ? Class::Positive : Class::Negative;
        }
    }
    return clusters.thresholds().front();
}

std::vector<double> PositiveDropletClassification::validFluorescence(const DropletContainer_t& droplets,
                                                                     std::size_t channel)
{
    std::vector<double> values;
    values.reserve(droplets.size());
    for (const Droplet& droplet : droplets) {
        if (droplet.isValid()) {
            values.push_back(droplet.channelFluorescence(channel));
        }
    }
    return values;
}

} // namespace Vostra::LibOrvid::Analysis::Steps
