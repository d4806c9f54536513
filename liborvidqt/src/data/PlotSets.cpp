/*
 * Builds the default plot pages for a list of channels and registers the plot set type with Qt.
 * Pages have at most three plots, placed by default_cells.
 */
#include "liborvidqt/data/PlotSets.h"

#include <array>
#include <utility>

namespace Vostra::LibOrvidQt::Data {

namespace {

// The cells of a default page, in the order the plots fill them.
const std::array<PlotPosition, 3> default_cells{PlotPosition{0U, 0U}, PlotPosition{0U, 1U}, PlotPosition{1U, 0U}};

} // namespace

// The numbers are places in the channel list, not channel ids. Below three channels some pairs
// point past the list, and the caller must drop them.
std::array<ChannelPair, 3> default2DPairs(std::size_t channel_count)
{
    if (channel_count >= 6) {
        return {{{0, 5}, {2, 4}, {3, 1}}};
    }
    if (channel_count == 5) {
        return {{{0, 1}, {2, 4}, {3, 1}}};
    }
    if (channel_count == 4) {
        return {{{0, 1}, {2, 1}, {3, 1}}};
    }
    return {{{0, 1}, {2, 1}, {0, 2}}};
}

PlotSets makeDefaultPlotSets(const std::vector<std::size_t>& channel_ids)
{
    const auto n = channel_ids.size();
    HistogramPage histograms;
    Dotplot1DPage dotplots1d;
    for (std::size_t i = 0; i < default_cells.size() && i < n; ++i) {
        histograms[default_cells[i]] = HistogramPlotSet{boost::none, channel_ids[i], true};
        dotplots1d[default_cells[i]] = Dotplot1DSet{boost::none, channel_ids[i]};
    }
    Dotplot2DPage dotplots2d;
    const auto pairs = default2DPairs(n);
    for (std::size_t i = 0; i < default_cells.size(); ++i) {
        const auto [x, y] = pairs[i];
        // With two channels, only the pair {0, 1} passes; {2, 1} and {0, 2} need a third.
        if (x < n && y < n) {
            dotplots2d[default_cells[i]] = Dotplot2DSet{boost::none, channel_ids[x], channel_ids[y]};
        }
    }
    return PlotSets({std::move(histograms)}, {std::move(dotplots1d)}, {std::move(dotplots2d)});
}

void registerPlotSetMetaTypes()
{
    // Qt looks up meta types by name as text, so each spelling needs its own registration.
    qRegisterMetaType<PlotSets>("Vostra::LibOrvidQt::Data::PlotSets");
    qRegisterMetaType<PlotSets>("LibOrvidQt::Data::PlotSets");
    qRegisterMetaType<PlotSets>("Data::PlotSets");
}

} // namespace Vostra::LibOrvidQt::Data
