#include "liborvidqt/display/DotSeries.h"

#include "liborvidqt/compensation/ChannelPairCompensation.h"
#include "libutils/Contract.h"

#include <cstdint>

namespace Vostra::LibOrvidQt {

namespace {

// Every value up to 2^53 converts exactly.
double exactly(std::uint64_t value)
{
    VEXOR_EXPECTS(value <= (std::uint64_t{1} << 53));
    return static_cast<double>(value);
}

QPointF pointOf(const LibOrvid::FluorescenceMap& fluorescence, ChannelPair channels)
{
    return {exactly(fluorescence.at(channels.x)), exactly(fluorescence.at(channels.y))};
}

template <class Part> int totalSize(const std::vector<Part>& parts, QVector<QPointF> Part::*member)
{
    std::size_t total = 0;
    for (const auto& part : parts) {
        total += static_cast<std::size_t>((part.*member).size());
    }
    return LibUtils::narrow<int>(total);
}

} // namespace

DotSeries chamberDotSeries(const DropletPipeline::SimpleModelBuffer& chamber, ChannelPair channels,
                           const DotClassTable& classes, std::size_t seriesCount)
{
    return classifiedSeries(chamber, classes, seriesCount,
                            [channels](std::size_t, const LibOrvid::DropletWithZones& droplet) {
                                return pointOf(droplet.fluorescence, channels);
                            });
}

void writeChamberPoints(const DropletPipeline::SimpleModelBuffer& chamber, ChannelPair channels, QPointF* out)
{
    for (const auto& droplet : chamber.droplets()) {
        *out++ = pointOf(droplet.fluorescence, channels);
    }
}

void writeChamberCompensatedPoints(const DropletPipeline::SimpleModelBuffer& chamber,
                                   const LibOrvid::ChannelPairCompensation& compensation, QPointF* out)
{
    for (const auto& droplet : chamber.droplets()) {
        const auto [x, y] = compensation.apply(droplet.fluorescence);
        *out++ = {exactly(x), exactly(y)};
    }
}

DotSeries concatenated(const std::vector<DotSeries>& parts, std::size_t seriesCount)
{
    DotSeries series(seriesCount);
    for (std::size_t k = 0; k < seriesCount; ++k) {
        std::size_t total = 0;
        for (const auto& part : parts) {
            VEXOR_EXPECTS(part.size() == seriesCount);
            total += static_cast<std::size_t>(part[k].size());
        }
        if (parts.size() == 1) {
            series[k] = parts.front()[k]; // shared, not copied
            continue;
        }
        series[k].reserve(LibUtils::narrow<int>(total));
        for (const auto& part : parts) {
            series[k].append(part[k]);
        }
    }
    return series;
}

CompensationPoints chamberCompensationPoints(const DropletPipeline::SimpleModelBuffer& chamber, ChannelPair channels,
                                             const LibOrvid::Compensation* compensation)
{
    const int count = LibUtils::narrow<int>(chamber.droplets().size());
    CompensationPoints points;
    points.current.resize(count);
    writeChamberPoints(chamber, channels, points.current.data());
    if (compensation != nullptr) {
        points.compensated.resize(count);
        writeChamberCompensatedPoints(chamber, LibOrvid::ChannelPairCompensation(*compensation, channels.x, channels.y),
                                      points.compensated.data());
    }
    return points;
}

CompensationPoints concatenated(const std::vector<CompensationPoints>& parts)
{
    if (parts.size() == 1) {
        return parts.front();
    }
    CompensationPoints merged;
    merged.current.reserve(totalSize(parts, &CompensationPoints::current));
    merged.compensated.reserve(totalSize(parts, &CompensationPoints::compensated));
    for (const auto& part : parts) {
        merged.current.append(part.current);
        merged.compensated.append(part.compensated);
    }
    return merged;
}

DotSeries DotSeriesCache::series(const DropletPipeline::AggregatorModel& buffers, const std::vector<std::size_t>& chambers,
                                 const DotSeriesRecipe& recipe)
{
    const auto parts = m_cache.values(buffers, chambers, recipe, [&recipe](const DropletPipeline::SimpleModelBuffer& chamber) {
        return chamberDotSeries(chamber, recipe.channels, recipe.classes, recipe.seriesCount);
    });
    return concatenated(parts, recipe.seriesCount);
}

} // namespace Vostra::LibOrvidQt
