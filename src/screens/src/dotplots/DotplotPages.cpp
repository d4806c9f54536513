#include "screens/dotplots/DotplotPages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Vostra::Gui {

using LibOrvidQt::AxisParameter;
using LibOrvidQt::Data::Dotplot2DPage;
using LibOrvidQt::Data::Dotplot2DSet;
using LibOrvidQt::Data::PlotBounds;
using LibOrvidQt::Data::PlotPosition;

const AxisParameter* axisOfChannel(const QList<AxisParameter>& axes, std::size_t channel)
{
    const auto found = std::find_if(axes.begin(), axes.end(),
                                    [channel](const AxisParameter& axis) { return axis.channel_id == channel; });
    return found == axes.end() ? nullptr : &*found;
}

std::uint64_t axisEnd(double bound)
{
    if (!(bound > 0.0)) {
        return 0;
    }
    const double rounded = std::round(bound);
    if (rounded >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return static_cast<std::uint64_t>(rounded);
}

std::vector<PlotPosition> tripletChannelPairs(std::vector<PlotPosition> current, std::vector<std::size_t> channels)
{
    if (channels.size() < 3) {
        return current;
    }
    std::sort(channels.begin(), channels.end());
    std::vector<PlotPosition> pairs;
    for (const auto& [x, y] : LibOrvidQt::Data::default2DPairs(channels.size())) {
        pairs.push_back(PlotPosition{channels[x], channels[y]});
    }
    return pairs;
}

std::vector<std::size_t> reassignChannelsCyclically(std::vector<std::size_t> current,
                                                    const std::vector<std::size_t>& channels)
{
    if (channels.empty()) {
        return current;
    }
    for (std::size_t i = 0; i < current.size(); ++i) {
        current[i] = channels[i % channels.size()];
    }
    return current;
}

bool completeMissingBounds(std::vector<Dotplot2DPage>& pages, const QList<AxisParameter>& axes)
{
    bool completed = false;
    for (auto& page : pages) {
        for (auto& [cell, entry] : page) {
            if (entry.bounds) {
                continue;
            }
            const auto* x = axisOfChannel(axes, entry.x_channel);
            const auto* y = axisOfChannel(axes, entry.y_channel);
            if (x == nullptr || y == nullptr) {
                continue;
            }
            entry.bounds = PlotBounds(static_cast<double>(x->minimum), static_cast<double>(x->maximum),
                                      static_cast<double>(y->minimum), static_cast<double>(y->maximum));
            completed = true;
        }
    }
    return completed;
}

boost::optional<QList<AxisParameter>> entryAxisParameters(const Dotplot2DSet& entry, const QList<AxisParameter>& axes)
{
    const auto* x = axisOfChannel(axes, entry.x_channel);
    const auto* y = axisOfChannel(axes, entry.y_channel);
    if (x == nullptr || y == nullptr) {
        return boost::none;
    }
    AxisParameter xAxis = *x;
    AxisParameter yAxis = *y;
    if (entry.bounds) {
        xAxis.minimum = axisEnd(entry.bounds->x_min);
        xAxis.maximum = axisEnd(entry.bounds->x_max);
        yAxis.minimum = axisEnd(entry.bounds->y_min);
        yAxis.maximum = axisEnd(entry.bounds->y_max);
    }
    return QList<AxisParameter>{xAxis, yAxis};
}

QList<AxisParameter> channelAxisParameters(const boost::optional<PlotBounds>& bounds, const AxisParameter& channel)
{
    AxisParameter y = channel;
    if (!bounds) {
        return {y};
    }
    y.minimum = axisEnd(bounds->y_min);
    y.maximum = axisEnd(bounds->y_max);
    AxisParameter x;
    x.channel_id = LibOrvidQt::xRangeChannelId;
    x.minimum = axisEnd(bounds->x_min);
    x.maximum = axisEnd(bounds->x_max);
    return {y, x};
}

} // namespace Vostra::Gui
