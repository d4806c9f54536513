#pragma once
// The points a 1-D dot plot draws: each droplet's fluorescence in one channel against its
// rank on a droplet index that runs across the shown chambers one after the other, one
// series per dot class, and the chamber ticks and labels of that index.

#include "liborvidqt/display/DotClassTable.h"
#include "liborvidqt/display/DotSeries.h"
#include "liborvidqt/pipeline/BufferModel.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <map>
#include <vector>

namespace Vostra::LibOrvidQt {

// How a chamber's droplets are laid along its part of the index.
enum DropletOrder : int {
    // A fixed pseudo-random permutation, the same on every redraw.
    Shuffled = 0,
    // The pipeline's order.
    Spatial = 1,
};

// The index of each droplet of a chamber whose first index is `start`: start .. start + n - 1,
// permuted by std::shuffle under a std::mt19937 seeded 0 when `order` is Shuffled, else in
// natural order (every other value, -1 included, counts as Spatial).
std::vector<int> dropletIndexes(int start, std::size_t count, int order);

// The chamber's droplets in pipeline order: droplet k gives (index k, value in `channel`) in
// the series of its class. std::out_of_range ("invalid map<K, T> key") for a droplet without
// the channel.
DotSeries chamberIndexSeries(const DropletPipeline::SimpleModelBuffer& chamber, std::size_t channel, int start,
                             int order, const DotClassTable& classes, std::size_t seriesCount);

// The chamber's droplets in pipeline order, droplet k written as out[k] = (index k, value in
// `channel`), the indexes as dropletIndexes gives them. std::out_of_range as chamberIndexSeries.
void writeChamberIndexPoints(const DropletPipeline::SimpleModelBuffer& chamber, std::size_t channel, int start,
                             int order, QPointF* out);

// Entry i: the index just past chamber i's last droplet. Contract: the total fits an int.
std::vector<int> cumulatedEnds(const std::vector<std::size_t>& dropletCounts);

// The x scale of the chambers laid side by side: a major tick at each chamber's middle
// (start + n / 2) and a minor one at its end; a middle already taken adds neither, and the
// later chamber's label replaces the earlier one's there.
struct ChamberTicks {
    QList<double> middles;
    QList<double> ends;
    std::map<double, QString> labels;
};
ChamberTicks chamberTicks(const std::vector<std::size_t>& dropletCounts, const std::vector<QString>& labels);

} // namespace Vostra::LibOrvidQt
