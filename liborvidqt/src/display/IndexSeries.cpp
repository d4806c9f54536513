#include "liborvidqt/display/IndexSeries.h"

#include "libutils/Contract.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>

namespace Vostra::LibOrvidQt {

std::vector<int> dropletIndexes(int start, std::size_t count, int order)
{
    std::vector<int> indexes(count);
    std::iota(indexes.begin(), indexes.end(), start);
    if (order == Shuffled) {
        std::mt19937 engine(0);
        std::shuffle(indexes.begin(), indexes.end(), engine);
    }
    return indexes;
}

DotSeries chamberIndexSeries(const DropletPipeline::SimpleModelBuffer& chamber, std::size_t channel, int start,
                             int order, const DotClassTable& classes, std::size_t seriesCount)
{
    const auto indexes = dropletIndexes(start, chamber.droplets().size(), order);
    return classifiedSeries(chamber, classes, seriesCount,
                            [&indexes, channel](std::size_t i, const LibOrvid::DropletWithZones& droplet) {
                                const std::uint64_t value = droplet.fluorescence.at(channel);
                                return QPointF(indexes[i], static_cast<double>(value));
                            });
}

void writeChamberIndexPoints(const DropletPipeline::SimpleModelBuffer& chamber, std::size_t channel, int start,
                             int order, QPointF* out)
{
    const auto indexes = dropletIndexes(start, chamber.droplets().size(), order);
    std::size_t k = 0;
    for (const auto& droplet : chamber.droplets()) {
        const std::uint64_t value = droplet.fluorescence.at(channel);
        out[k] = QPointF(indexes[k], static_cast<double>(value));
        ++k;
    }
}

std::vector<int> cumulatedEnds(const std::vector<std::size_t>& dropletCounts)
{
    std::vector<int> ends;
    ends.reserve(dropletCounts.size());
    int total = 0;
    for (const auto count : dropletCounts) {
        total = LibUtils::narrow<int>(static_cast<std::size_t>(total) + count);
        ends.push_back(total);
    }
    return ends;
}

ChamberTicks chamberTicks(const std::vector<std::size_t>& dropletCounts, const std::vector<QString>& labels)
{
    VEXOR_EXPECTS(dropletCounts.size() == labels.size());
    ChamberTicks ticks;
    int start = 0;
    for (std::size_t i = 0; i < dropletCounts.size(); ++i) {
        const auto count = LibUtils::narrow<int>(dropletCounts[i]);
        const int end = LibUtils::narrow<int>(static_cast<std::int64_t>(start) + count);
        const double middle = start + count / 2;
        if (!ticks.middles.contains(middle)) {
            ticks.middles.append(middle);
            ticks.ends.append(end);
        }
        ticks.labels[middle] = labels[i];
        start = end;
    }
    return ticks;
}

} // namespace Vostra::LibOrvidQt
