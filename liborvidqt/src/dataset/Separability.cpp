#include "liborvidqt/dataset/Separability.h"

#include "ChamberWalk.h"

#include "liborvidqt/dataset/DropletData.h"
#include "liborvidqt/zoning/ZoneCodes.h"
#include "liborvidqt/zoning/ZoneShapeProjections.h"
#include "libutils/Contract.h"

#include <cmath>

namespace Vostra::LibOrvidQt::Data {

namespace {

ChannelSet channelsOfThresholdPopulation(const Zoning::PosNegThreshold& zoning,
                                         const Population::Population& population)
{
    const auto channels = zoning.channels();
    const ChannelSet all(channels.begin(), channels.end());
    if (zoning.chamberCount() == 0 || population.zones.empty() || population.m_has_specific_negative_zones) {
        return all;
    }
    const auto first = Zoning::rangesOfZoneShape(Zoning::ZoneShape(zoning.zoneRanges(population.zones.front(), 0)));
    ChannelSet survivors = all;
    for (const auto zone : population.zones) {
        const auto ranges = Zoning::rangesOfZoneShape(Zoning::ZoneShape(zoning.zoneRanges(zone, 0)));
        VEXOR_EXPECTS(ranges.size() == first.size());
        for (const auto channel : all) {
            if (ranges.at(channel) != first.at(channel)) {
                survivors.erase(channel);
            }
        }
    }
    if (survivors.empty() || Zoning::powerOfTwo(all.size() - survivors.size()) != population.zones.size()) {
        return all;
    }
    return survivors;
}

ChannelSet channelsOfPolygonPopulation(const Zoning::Polygons& zoning, const Population::Population& population)
{
    auto zones = population.zones;
    if (population.m_has_specific_negative_zones) {
        zones.insert(zones.end(), population.negative_zones.begin(), population.negative_zones.end());
    }
    if (zones.empty()) {
        const auto channels = zoning.channels();
        return ChannelSet(channels.begin(), channels.end());
    }
    ChannelSet channels;
    for (const auto zone : zones) {
        const auto pair = zoning.channelPair(zone);
        channels.insert(pair[0]);
        channels.insert(pair[1]);
    }
    return channels;
}

double meanDistance(const std::vector<Point>& points, const std::vector<double>& to)
{
    double sum = 0.0;
    for (const auto& point : points) {
        VEXOR_EXPECTS(point.size() == to.size());
        double squares = 0.0;
        for (std::size_t i = 0; i < point.size(); ++i) {
            squares += (point[i] - to[i]) * (point[i] - to[i]);
        }
        sum += std::sqrt(squares);
    }
    return sum / static_cast<double>(points.size());
}

} // namespace

ChannelSet channelsOfPopulation(const Zoning::Zoning& zoning, const Population::Population& population)
{
    if (const auto* thresholds = boost::get<Zoning::PosNegThreshold>(&zoning)) {
        return channelsOfThresholdPopulation(*thresholds, population);
    }
    return channelsOfPolygonPopulation(boost::get<Zoning::Polygons>(zoning), population);
}

CloudStatistics pointCloudStatistics(const std::vector<Point>& points, std::size_t dimension)
{
    CloudStatistics statistics;
    statistics.centroid.assign(dimension, 0.0);
    for (const auto& point : points) {
        VEXOR_EXPECTS(point.size() == dimension);
        for (std::size_t i = 0; i < dimension; ++i) {
            statistics.centroid[i] += point[i];
        }
    }
    for (auto& component : statistics.centroid) {
        component /= static_cast<double>(points.size());
    }
    statistics.spread = meanDistance(points, statistics.centroid);
    return statistics;
}

double separabilityScoreOf(std::uint64_t positiveCount, std::uint64_t negativeCount, double positiveSpread,
                           double negativeSpread, double meanNegativeDistance)
{
    const auto factor = [](std::uint64_t count) {
        return std::sqrt(static_cast<double>(count) / static_cast<double>(count - 1));
    };
    return meanNegativeDistance / (factor(positiveCount) * positiveSpread + factor(negativeCount) * negativeSpread);
}

double separabilityScore(const std::vector<Point>& positives, const std::vector<Point>& negatives,
                         const std::vector<double>& positiveCentroid, double positiveSpread, double negativeSpread)
{
    return separabilityScoreOf(positives.size(), negatives.size(), positiveSpread, negativeSpread,
                               meanDistance(negatives, positiveCentroid));
}

SeparabilityResult splitDropletsByPopulation(const DropletData& data, const LibOrvid::Index& chamber,
                                             Population::Index population, const ChannelSet& channels)
{
    const auto buffers = data.pipelines().buffers();
    VEXOR_EXPECTS(buffers && chamber.chamberNumber() < buffers->size());
    const std::vector<Detail::PopulationWalkInput> input{{&data.population(population), channels}};
    return Detail::walkChamber(buffers->droplets(chamber.chamberNumber()), input).front().separability;
}

SeparabilityResult separabilityOf(const DropletData& data, const LibOrvid::Index& chamber,
                                  Population::Index population)
{
    return splitDropletsByPopulation(data, chamber, population,
                                     channelsOfPopulation(data.experiment().zoning(), data.population(population)));
}

} // namespace Vostra::LibOrvidQt::Data
