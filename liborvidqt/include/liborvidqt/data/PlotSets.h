#pragma once
// The plots that an experiment's analysis screens show: pages of histograms, of 1-D and of 2-D
// dot plots, each page a small grid of plots with their channels and optional axis bounds.

#include "libutils/Point.h"

#include <QMetaType>
#include <boost/optional.hpp>

#include <array>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt::Data {

// The axis bounds of one plot.
struct PlotBounds {
    double x_min;
    double x_max;
    double y_min;
    double y_max;

    PlotBounds(double x_min, double x_max, double y_min, double y_max)
        : x_min(x_min), x_max(x_max), y_min(y_min), y_max(y_max)
    {
    }

    void setXRange(double min, double max)
    {
        x_min = min;
        x_max = max;
    }
    void setYRange(double min, double max)
    {
        y_min = min;
        y_max = max;
    }

    friend bool operator==(const PlotBounds& a, const PlotBounds& b)
    {
        return a.x_min == b.x_min && a.x_max == b.x_max && a.y_min == b.y_min && a.y_max == b.y_max;
    }
    friend bool operator!=(const PlotBounds& a, const PlotBounds& b) { return !(a == b); }
};

// The (row, column) cell of a plot on its page.
using PlotPosition = LibUtils::Point<std::size_t, 2>;

// Orders cells by row, then by column.
struct DummyPointCompare {
    bool operator()(const PlotPosition& a, const PlotPosition& b) const
    {
        return a[0] < b[0] || (a[0] == b[0] && a[1] < b[1]);
    }
};

// The plot records; absent bounds mean that the plot screens choose a range.
struct HistogramPlotSet {
    boost::optional<PlotBounds> bounds;
    std::size_t y_channel = 0;
    // A linear count axis; false: logarithmic.
    bool scale_linear = true;
};

struct Dotplot1DSet {
    boost::optional<PlotBounds> bounds;
    std::size_t y_channel = 0;
};

struct Dotplot2DSet {
    boost::optional<PlotBounds> bounds;
    std::size_t x_channel = 0;
    std::size_t y_channel = 0;

    friend bool operator==(const Dotplot2DSet& a, const Dotplot2DSet& b)
    {
        return a.bounds == b.bounds && a.x_channel == b.x_channel && a.y_channel == b.y_channel;
    }
    friend bool operator!=(const Dotplot2DSet& a, const Dotplot2DSet& b) { return !(a == b); }
};

using HistogramPage = std::map<PlotPosition, HistogramPlotSet, DummyPointCompare>;
using Dotplot1DPage = std::map<PlotPosition, Dotplot1DSet, DummyPointCompare>;
using Dotplot2DPage = std::map<PlotPosition, Dotplot2DSet, DummyPointCompare>;

// The plot settings of an experiment: its histogram pages, 1-D pages and 2-D pages.
class PlotSets {
public:
    PlotSets() = default;
    PlotSets(std::vector<HistogramPage> histogram_sets, std::vector<Dotplot1DPage> dotplot1d_sets,
             std::vector<Dotplot2DPage> dotplot2d_sets)
        : m_histogram_sets(std::move(histogram_sets)), m_dotplot1d_sets(std::move(dotplot1d_sets)),
          m_dotplot2d_sets(std::move(dotplot2d_sets))
    {
    }

    const std::vector<HistogramPage>& histogramSets() const { return m_histogram_sets; }
    const std::vector<Dotplot1DPage>& dotplot1DSets() const { return m_dotplot1d_sets; }
    const std::vector<Dotplot2DPage>& dotplot2DSets() const { return m_dotplot2d_sets; }

private:
    std::vector<HistogramPage> m_histogram_sets;
    std::vector<Dotplot1DPage> m_dotplot1d_sets;
    std::vector<Dotplot2DPage> m_dotplot2d_sets;
};

// The (x, y) channels of the three default 2-D plots, in cell order (0,0), (0,1), (1,0), as
// positions in the ascending channel list. Six channels pair Blue with Infra-Red, Green with Red
// and Yellow with Teal; three channels show every pair once. Positions may reach past a list of
// fewer than three channels; the caller leaves those plots out.
using ChannelPair = std::pair<std::size_t, std::size_t>;
std::array<ChannelPair, 3> default2DPairs(std::size_t channel_count);

// One page of each kind for channels given in ascending order: the first three channels as
// histograms and 1-D plots, and three 2-D plots that pair the channels. With fewer than three
// channels the pages hold the plots whose channels exist.
PlotSets makeDefaultPlotSets(const std::vector<std::size_t>& channel_ids);

// Makes PlotSets known to Qt under its full and short names; callable any number of times.
void registerPlotSetMetaTypes();

} // namespace Vostra::LibOrvidQt::Data

Q_DECLARE_METATYPE(Vostra::LibOrvidQt::Data::PlotSets)
