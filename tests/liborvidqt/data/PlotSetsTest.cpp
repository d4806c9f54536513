#include "liborvidqt/data/PlotSets.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

using namespace Vostra::LibOrvidQt::Data;

using Cell = std::pair<std::size_t, std::size_t>;

template <class Page, class Channel>
std::vector<std::pair<Cell, Channel>> plotsOf(const Page& page, Channel (*channelOf)(const typename Page::mapped_type&))
{
    std::vector<std::pair<Cell, Channel>> plots;
    for (const auto& [position, plot] : page) {
        EXPECT_FALSE(plot.bounds) << "bounds at " << position[0] << "," << position[1];
        plots.push_back({{position[0], position[1]}, channelOf(plot)});
    }
    return plots;
}

std::size_t histogramChannel(const HistogramPlotSet& plot)
{
    EXPECT_TRUE(plot.scale_linear);
    return plot.y_channel;
}
std::size_t dotplot1DChannel(const Dotplot1DSet& plot)
{
    return plot.y_channel;
}
Cell dotplot2DChannels(const Dotplot2DSet& plot)
{
    return {plot.x_channel, plot.y_channel};
}

TEST(DefaultPlotSets, OnePageOfEachKindPairingTheChannels)
{
    struct Case {
        std::vector<std::size_t> channels;
        std::vector<std::pair<Cell, std::size_t>> single;
        std::vector<std::pair<Cell, Cell>> pairs;
    };
    const Cell first{0, 0}, second{0, 1}, third{1, 0};
    const std::vector<Case> cases{
        {{0, 1, 2, 3, 4, 5},
         {{first, 0}, {second, 1}, {third, 2}},
         {{first, {0, 5}}, {second, {2, 4}}, {third, {3, 1}}}},
        {{0, 1, 2, 4, 5}, {{first, 0}, {second, 1}, {third, 2}}, {{first, {0, 1}}, {second, {2, 5}}, {third, {4, 1}}}},
        {{0, 2, 3, 5}, {{first, 0}, {second, 2}, {third, 3}}, {{first, {0, 2}}, {second, {3, 2}}, {third, {5, 2}}}},
        {{1, 3, 5}, {{first, 1}, {second, 3}, {third, 5}}, {{first, {1, 3}}, {second, {5, 3}}, {third, {1, 5}}}},
        // fewer channels: only the plots whose channels exist
        {{2, 4}, {{first, 2}, {second, 4}}, {{first, {2, 4}}}},
        {{3}, {{first, 3}}, {}},
        {{}, {}, {}},
    };
    for (const auto& [channels, single, pairs] : cases) {
        SCOPED_TRACE(channels.size());
        const auto sets = makeDefaultPlotSets(channels);
        ASSERT_EQ(sets.histogramSets().size(), 1U);
        ASSERT_EQ(sets.dotplot1DSets().size(), 1U);
        ASSERT_EQ(sets.dotplot2DSets().size(), 1U);
        EXPECT_EQ(plotsOf(sets.histogramSets()[0], histogramChannel), single);
        EXPECT_EQ(plotsOf(sets.dotplot1DSets()[0], dotplot1DChannel), single);
        EXPECT_EQ(plotsOf(sets.dotplot2DSets()[0], dotplot2DChannels), pairs);
    }
}

TEST(PlotPages, CellsInRowThenColumnOrder)
{
    Dotplot1DPage page;
    for (const auto& [row, column] : {Cell{1, 0}, Cell{0, 7}, Cell{2, 1}, Cell{0, 2}, Cell{1, 3}}) {
        page[PlotPosition{row, column}] = Dotplot1DSet{boost::none, row * 10 + column};
    }
    std::vector<std::size_t> order;
    for (const auto& [position, plot] : page) {
        order.push_back(plot.y_channel);
    }
    EXPECT_EQ(order, (std::vector<std::size_t>{2, 7, 10, 13, 21}));
}

TEST(Dotplot2DSets, EqualWhenBoundsAndChannelsAre)
{
    const PlotBounds bounds{0.0, 1000.0, 10.0, 2000.0};
    const Dotplot2DSet plain{boost::none, 0, 5};
    EXPECT_EQ(plain, (Dotplot2DSet{boost::none, 0, 5}));
    EXPECT_NE(plain, (Dotplot2DSet{bounds, 0, 5}));
    EXPECT_NE(plain, (Dotplot2DSet{boost::none, 5, 0}));
    EXPECT_EQ((Dotplot2DSet{bounds, 0, 5}), (Dotplot2DSet{PlotBounds{0.0, 1000.0, 10.0, 2000.0}, 0, 5}));
    auto moved = bounds;
    moved.setYRange(10.0, 2500.0);
    EXPECT_NE((Dotplot2DSet{bounds, 0, 5}), (Dotplot2DSet{moved, 0, 5}));
    const PlotBounds undefined{0.0, std::nan(""), 0.0, 1.0};
    EXPECT_NE((Dotplot2DSet{undefined, 0, 5}), (Dotplot2DSet{undefined, 0, 5}));

    Dotplot2DPage page{{PlotPosition{0U, 0U}, plain}};
    EXPECT_EQ(page, (Dotplot2DPage{{PlotPosition{0U, 0U}, plain}}));
    EXPECT_NE(page, (Dotplot2DPage{{PlotPosition{0U, 1U}, plain}}));
}

TEST(PlotSetsMetaType, TravelsInAVariant)
{
    registerPlotSetMetaTypes();
    EXPECT_EQ(QMetaType::type("Vostra::LibOrvidQt::Data::PlotSets"), qMetaTypeId<PlotSets>());
    EXPECT_EQ(QMetaType::type("LibOrvidQt::Data::PlotSets"), qMetaTypeId<PlotSets>());
    const auto carried = QVariant::fromValue(makeDefaultPlotSets({1, 3, 5})).value<PlotSets>();
    ASSERT_EQ(carried.dotplot2DSets().size(), 1U);
    EXPECT_EQ(carried.dotplot2DSets()[0], makeDefaultPlotSets({1, 3, 5}).dotplot2DSets()[0]);
}

} // namespace
