#pragma once
// The points a 2-D dot plot draws, in data units (fluorescence in two channels), one series
// per dot class, built from the droplet pipeline's published buffers. Pixel positions are
// the drawing's business and never stored here.

#include "liborvidqt/display/ChamberResultCache.h"
#include "liborvidqt/display/DotClassTable.h"
#include "liborvidqt/pipeline/BufferModel.h"
#include "libutils/Contract.h"

#include <QPointF>
#include <QVector>

#include <boost/optional.hpp>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvid {
class ChannelPairCompensation;
class Compensation;
}

namespace Vostra::LibOrvidQt {

// Series k holds the points of class k.
using DotSeries = std::vector<QVector<QPointF>>;

// A point's coordinates: the droplet's value in the channel, as a double.
struct ChannelPair {
    std::size_t x = 0;
    std::size_t y = 0;
    friend bool operator==(const ChannelPair& a, const ChannelPair& b) { return a.x == b.x && a.y == b.y; }
};

// The chamber's droplets in pipeline order, droplet i appended as point(i, droplet) to the
// series of its class (`seriesCount` series; a class at or beyond it is a contract violation).
template <class Point>
DotSeries classifiedSeries(const DropletPipeline::SimpleModelBuffer& chamber, const DotClassTable& classes,
                           std::size_t seriesCount, const Point& point)
{
    const auto& droplets = chamber.droplets();
    // Counted first, so that every series is allocated once.
    std::vector<std::size_t> dotClasses(droplets.size());
    std::vector<int> sizes(seriesCount, 0);
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        const auto dotClass = classes.classOf(droplets[i].zones);
        VEXOR_EXPECTS(dotClass < seriesCount);
        dotClasses[i] = dotClass;
        ++sizes[dotClass];
    }
    DotSeries series(seriesCount);
    for (std::size_t k = 0; k < seriesCount; ++k) {
        series[k].reserve(sizes[k]);
    }
    for (std::size_t i = 0; i < droplets.size(); ++i) {
        series[dotClasses[i]].append(point(i, droplets[i]));
    }
    return series;
}

// The chamber's droplets in pipeline order, each appended to the series of its class
// (`seriesCount` series; a class at or beyond it is a contract violation).
// std::out_of_range ("invalid map<K, T> key") for a droplet without one of the channels.
DotSeries chamberDotSeries(const DropletPipeline::SimpleModelBuffer& chamber, ChannelPair channels,
                           const DotClassTable& classes, std::size_t seriesCount);

// The chamber's droplets in pipeline order, droplet i written as out[i] (values in the x and
// y channels). std::out_of_range as chamberDotSeries.
void writeChamberPoints(const DropletPipeline::SimpleModelBuffer& chamber, ChannelPair channels, QPointF* out);

// Series k of the result: series k of every part, in list order.
DotSeries concatenated(const std::vector<DotSeries>& parts, std::size_t seriesCount);

// The chamber's droplets in pipeline order, droplet i written as out[i] compensated by
// `compensation` (its values in the pair's channels). std::out_of_range as chamberDotSeries.
void writeChamberCompensatedPoints(const DropletPipeline::SimpleModelBuffer& chamber,
                                   const LibOrvid::ChannelPairCompensation& compensation, QPointF* out);

// The points of a compensation preview: as the pipeline gives them, and through a matrix.
struct CompensationPoints {
    QVector<QPointF> current;
    // Empty without a matrix.
    QVector<QPointF> compensated;
};

// The chamber's droplets in pipeline order; with a matrix, also each droplet compensated
// by it. std::out_of_range as chamberDotSeries.
CompensationPoints chamberCompensationPoints(const DropletPipeline::SimpleModelBuffer& chamber, ChannelPair channels,
                                             const LibOrvid::Compensation* compensation);
CompensationPoints concatenated(const std::vector<CompensationPoints>& parts);

// What a dot plot's series depend on besides the buffers.
struct DotSeriesRecipe {
    ChannelPair channels;
    DotClassTable classes;
    std::size_t seriesCount = 0;
    friend bool operator==(const DotSeriesRecipe& a, const DotSeriesRecipe& b)
    {
        return a.channels == b.channels && a.classes == b.classes && a.seriesCount == b.seriesCount;
    }
};

// The series of a 2-D dot plot, kept per chamber between redraws.
class DotSeriesCache {
public:
    // Series k holds class k's points of the chambers (positions in `buffers`), in list order.
    DotSeries series(const DropletPipeline::AggregatorModel& buffers, const std::vector<std::size_t>& chambers,
                     const DotSeriesRecipe& recipe);
    std::size_t computedCount() const { return m_cache.computedCount(); }

private:
    ChamberResultCache<DotSeriesRecipe, DotSeries> m_cache;
};

} // namespace Vostra::LibOrvidQt
