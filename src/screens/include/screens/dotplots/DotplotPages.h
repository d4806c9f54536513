#pragma once
// The pure rules of the dot-plot pages: which channels the plots show when the experiment's
// channels change, how entries without axis bounds are completed from the channels' value
// ranges, and which axes a page entry gives its plot.

#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/dataset/AxisParameter.h"

#include <QList>
#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vostra::Gui {

// The parameter of `channel` in `axes`, or null when `axes` lacks it.
const LibOrvidQt::AxisParameter* axisOfChannel(const QList<LibOrvidQt::AxisParameter>& axes, std::size_t channel);

// A bound as an unsigned axis end: below 0 (or NaN) gives 0, halves away from zero, past the
// largest value saturates.
std::uint64_t axisEnd(double bound);

// The (x channel, y channel) pairs of the cells (0,0), (0,1), (1,0), in this order, for the
// experiment's channel ids (any order; they are sorted first). With fewer than three channels
// the pairing rule has no answer and `current` is returned unchanged.
std::vector<LibOrvidQt::Data::PlotPosition> tripletChannelPairs(std::vector<LibOrvidQt::Data::PlotPosition> current,
                                                               std::vector<std::size_t> channels);

// A vector as long as `current` whose element i is channels[i % channels.size()]; with no
// channels, `current` unchanged.
std::vector<std::size_t> reassignChannelsCyclically(std::vector<std::size_t> current,
                                                    const std::vector<std::size_t>& channels);

// Gives every entry without bounds the value ranges of its x and y channels (integers as
// doubles) and returns whether at least one entry was completed. An entry naming a channel
// that `axes` lacks keeps no bounds; entries with bounds are left as they are.
bool completeMissingBounds(std::vector<LibOrvidQt::Data::Dotplot2DPage>& pages, const QList<LibOrvidQt::AxisParameter>& axes);

// The axis parameters [x, y] that a page entry gives its plot: each is the channel's own
// parameter (title, fluorophore) with the entry's bounds for that axis, raised to 0 when
// negative and rounded to the nearest integer, halves away from zero. An entry without bounds
// keeps the channel's range. None when `axes` lacks either channel: that plot is hidden.
boost::optional<QList<LibOrvidQt::AxisParameter>> entryAxisParameters(const LibOrvidQt::Data::Dotplot2DSet& entry,
                                                                      const QList<LibOrvidQt::AxisParameter>& axes);

// The axis parameters [y, x] that the entry of a one-channel plot (a 1-D plot, a histogram)
// gives its plot: the channel's own parameter (title, fluorophore) with the y bounds, and the
// x-range entry with the x bounds, both as axisEnd makes them. Without bounds, only the
// channel's parameter with its own range.
QList<LibOrvidQt::AxisParameter> channelAxisParameters(const boost::optional<LibOrvidQt::Data::PlotBounds>& bounds,
                                                       const LibOrvidQt::AxisParameter& channel);

} // namespace Vostra::Gui
