// The dot-plot triplets: channel pairs and placement, zone picks and shown zones passed
// between the holder and its plots, and the polygon holder's one polygon and one zone
// selection across its three plots.

#include "screens/explore/DotplotPolygonTripletHolder.h"
#include "screens/explore/DotplotTripletHolder.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/UniformThresholds.h"
#include "guitestsupport/PlotMouse.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/dotplots/Dotplot2dWithZonesAndPolygon.h"
#include "visualization/dotplots/PolygonCreator2d.h"

#include <qwt_scale_div.h>

#include <QApplication>
#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvid::ZoneContainer_t;
using LibOrvidQt::Data::ExperimentDataSet;
using TestSupport::leftClick;
using TestSupport::rightClick;
using Visualization::Dotplots::Dotplot2dWithZones;
using Visualization::Dotplots::Dotplot2dWithZonesAndPolygon;
using ChannelPairs = std::vector<std::pair<std::size_t, std::size_t>>;

// Lists the pairs as (x channel, y channel) in the order of plots(), which the expected lists in
// the tests follow.
ChannelPairs channelPairsOf(const DotplotTripletHolder& holder)
{
    ChannelPairs pairs;
    for (const auto* plot : holder.plots()) {
        pairs.emplace_back(plot->xChannel(), plot->yChannel());
    }
    return pairs;
}

// The (row, column) of the plot in the holder's grid; (-1, -1) when it is not there.
std::pair<int, int> cellOf(const DotplotTripletHolder& holder, QWidget* plot)
{
    auto* grid = qobject_cast<QGridLayout*>(holder.layout());
    // Both a missing grid and a widget outside the grid end up as -1, so callers get (-1, -1) and
    // a readable failure.
    const int index = grid == nullptr ? -1 : grid->indexOf(plot);
    if (index < 0) {
        return {-1, -1};
    }
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    // The two spans are required by the call and not used.
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    return {row, column};
}

// Every channel from 0 to 10,000 on both axes, titled after the channel.
QList<LibOrvidQt::AxisParameter> axesOf(const std::vector<std::size_t>& channels)
{
    QList<LibOrvidQt::AxisParameter> axes;
    for (const std::size_t channel : channels) {
        axes.push_back({channel, QStringLiteral("Channel %1").arg(channel), QString(), 0, 10000});
    }
    return axes;
}

// A closed square polygon from (1000, 1000) to (5000, 5000).
void drawSquare(QwtPlot& plot)
{
    // Each right click with Ctrl adds a vertex, and the last one without Ctrl adds the fourth and
    // closes the polygon.
    rightClick(plot, QPointF(1000, 1000), Qt::ControlModifier);
    rightClick(plot, QPointF(5000, 1000), Qt::ControlModifier);
    rightClick(plot, QPointF(5000, 5000), Qt::ControlModifier);
    rightClick(plot, QPointF(1000, 5000));
}

// A left click on the negative quadrant, which picks the zones under it.
void pickZones(QwtPlot& plot)
{
    // The point lies below the threshold of 3000 on both axes, so it is in the negative quadrant
    // whatever channels the plot shows.
    leftClick(plot, QPointF(1000, 1000));
}

// Loads an experiment with thresholds into a data set and shows a holder on it. The polygon
// holder's fixture further down builds on the same two steps, load() and show().
class DotplotTripletHolderTest : public ::testing::Test {
protected:
    // The signals checked here carry the project's own types, which have to be registered before
    // QSignalSpy can record them.
    DotplotTripletHolderTest() { LibOrvidQt::Data::registerDataSetMetaTypes(); }

    // Two chambers of 300 droplets with an applied threshold zoning at 3000 in every channel.
    void load(const std::vector<std::size_t>& channels)
    {
        TestSupport::ExperimentBuilder builder;
        builder.chambers(2).dropletsPerChamber(300).channels(channels);
        auto experiment = builder.build();
        // The zoning is applied while the experiment is still at hand, as it is moved into the
        // data set below. The modified flag is then cleared, so the experiment goes in as an
        // unmodified one.
        TestSupport::applyUniformThresholds(experiment, 3000);
        experiment.setModified(false);
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
            std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(channels.size())}, {}));
    }

    // The holder built on the data set, configured for the channels and showing chamber 0.
    template <class Holder> void show(Holder& holder, const std::vector<std::size_t>& channels)
    {
        // The plots must be built first: until then the holder's slots have nothing to act on, and
        // the configuration and the chamber would be lost.
        holder.buildPlots(&dataSet);
        holder.processNewChannelConfiguration(axesOf(channels));
        holder.resize(520, 1300);
        holder.show();
        holder.onChamberSelectionChanged({Index(0)});
        QApplication::processEvents();
        for (auto* plot : holder.plots()) {
            // Zone picks need zone items to click on, so each plot is redrawn and checked for them
            // here. A failure ends only this helper, not the test that called it.
            plot->replot();
            ASSERT_FALSE(plot->zoneItems().empty());
        }
    }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::research();
    ExperimentDataSet dataSet;
};

// Three channels give each pair once. With four, channel 1 is the y channel of all three plots,
// with five it serves two of them, and with six each channel is used exactly once.
TEST_F(DotplotTripletHolderTest, TheChannelConfigurationPairsTheChannelsForTheThreePlots)
{
    const struct {
        std::vector<std::size_t> channels;
        ChannelPairs pairs;
    } cases[] = {
        {{0, 2, 4}, {{0, 2}, {4, 2}, {0, 4}}},
        {{0, 1, 2, 3}, {{0, 1}, {2, 1}, {3, 1}}},
        {{0, 1, 2, 3, 4}, {{0, 1}, {2, 4}, {3, 1}}},
        {{0, 1, 2, 3, 4, 5}, {{0, 5}, {2, 4}, {3, 1}}},
    };
    for (const auto& c : cases) {
        load(c.channels);
        DotplotTripletHolder holder(nullptr, 0);
        holder.buildPlots(&dataSet);
        // These pairs are fixed, whatever channels the data set has: even for 0, 2 and 4 they name
        // channel 1 until a configuration arrives.
        EXPECT_EQ(channelPairsOf(holder), (ChannelPairs{{0, 1}, {0, 2}, {2, 1}})) << "before any configuration";
        holder.processNewChannelConfiguration(axesOf(c.channels));
        EXPECT_EQ(channelPairsOf(holder), c.pairs) << c.channels.size() << " channels";
        const auto plots = holder.plots();
        // The holder is not shown in this test, so the axes are brought up to date by hand before
        // the title and the scale are read.
        plots[1]->updateAxes();
        EXPECT_EQ(plots[1]->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("Channel %1").arg(c.pairs[1].first));
        EXPECT_EQ(plots[1]->axisScaleDiv(QwtPlot::yLeft).upperBound(), 10000.0);

        // New axis parameters reach every plot for its own channels.
        auto renamed = axesOf(c.channels);
        for (auto& axis : renamed) {
            axis.title = QStringLiteral("Renamed %1").arg(axis.channel_id);
        }
        // Only titles change here. The pairs stay, and each plot has to pick the title of its own
        // channel out of the full list.
        holder.onAxisUpdated(renamed);
        for (const auto* plot : plots) {
            EXPECT_EQ(plot->axisTitle(QwtPlot::yLeft).text(), QStringLiteral("Renamed %1").arg(plot->yChannel()));
        }
    }
}

// Two channels cannot fill three plots, so the pairs from the earlier configuration are kept. Of
// (0, 2), (4, 2) and (0, 4) only the first does without the missing channel 4.
TEST_F(DotplotTripletHolderTest, WithFewerThanThreeChannelsThePairsStayAndPlotsOfMissingChannelsAreHidden)
{
    load({0, 2, 4});
    DotplotTripletHolder holder(nullptr, 0);
    holder.buildPlots(&dataSet);
    // Qt reports a child as visible only when its parents are shown as well, so without this every
    // isVisible() below would be false.
    holder.show();
    holder.processNewChannelConfiguration(axesOf({0, 2, 4}));
    holder.processNewChannelConfiguration(axesOf({0, 2}));
    EXPECT_EQ(channelPairsOf(holder), (ChannelPairs{{0, 2}, {4, 2}, {0, 4}}));
    const auto plots = holder.plots();
    EXPECT_TRUE(plots[0]->isVisible());
    EXPECT_FALSE(plots[1]->isVisible());
    EXPECT_FALSE(plots[2]->isVisible());

    // Hiding must not be final: the same three channels bring the two hidden plots back.
    holder.processNewChannelConfiguration(axesOf({0, 2, 4}));
    for (auto* plot : plots) {
        EXPECT_TRUE(plot->isVisible()) << "all three channels are back";
    }
}

// Flag 0 puts the plots in one column. Flag 1 fills two rows column by column, so plots 0, 1 and 2
// land at (0, 0), (1, 0) and (0, 1).
TEST_F(DotplotTripletHolderTest, PlotsArePlacedByTheLayoutFlagAndStartInFourColours)
{
    load({0, 2, 4});
    for (const int flag : {0, 1}) {
        DotplotTripletHolder holder(nullptr, flag);
        EXPECT_TRUE(holder.plots().empty()) << "no plot before buildPlots";
        // Without plots every slot has nothing to do.
        holder.onColorModeChanged(LibOrvidQt::TwoColors);
        // Calls the holder's slots before it has any plots; none of them may crash or create a
        // plot.
        holder.processNewChannelConfiguration(axesOf({0, 2, 4}));
        holder.onAxisUpdated(axesOf({0, 2, 4}));
        holder.onChamberSelectionChanged({Index(0)});
        holder.display({0});
        holder.forceRedraw();
        holder.buildPlots(&dataSet);
        auto* grid = qobject_cast<QGridLayout*>(holder.layout());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->spacing(), 30);
        const auto plots = holder.plots();
        ASSERT_EQ(plots.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(cellOf(holder, plots[static_cast<std::size_t>(i)]),
                      flag == 0 ? std::make_pair(i, 0) : std::make_pair(i % 2, i / 2))
                << "flag " << flag << ", plot " << i;
            EXPECT_EQ(plots[static_cast<std::size_t>(i)]->parentWidget(), &holder);
            EXPECT_EQ(plots[static_cast<std::size_t>(i)]->width(), 500);
            // The two colours asked for before the plots existed were not remembered: new plots
            // start with four.
            EXPECT_EQ(plots[static_cast<std::size_t>(i)]->colorMode(), LibOrvidQt::FourColors);
        }
        holder.onColorModeChanged(LibOrvidQt::EightColors);
        for (auto* plot : plots) {
            EXPECT_EQ(plot->colorMode(), LibOrvidQt::EightColors);
        }
    }
}

// Separates the two directions. Zones set through display() reach all three plots without a
// signal, while a click in one plot is reported with that plot's channels and does not touch the
// others.
TEST_F(DotplotTripletHolderTest, AZonePickIsReportedWithItsPlotsChannelsAndShownZonesReachEveryPlot)
{
    load({0, 2, 4});
    DotplotTripletHolder holder(nullptr, 0);
    show(holder, {0, 2, 4});
    QSignalSpy picked(&holder, &DotplotTripletHolder::zonesChanged);
    const auto plots = holder.plots();
    holder.display({0});
    for (auto* plot : plots) {
        EXPECT_EQ(plot->selectedZones(), ZoneContainer_t{0});
    }
    EXPECT_EQ(picked.count(), 0) << "zones shown from outside are no pick";

    plots[0]->display({});
    plots[2]->display({});
    // Zone 7 serves as a mark in the two plots that are not clicked, so that a selection cleared
    // or replaced by the pick would show.
    plots[0]->display({7});
    plots[2]->display({7});
    plots[1]->unselectZones();
    pickZones(*plots[1]);
    ASSERT_GE(picked.count(), 1) << "once per zone item under the pointer";
    EXPECT_FALSE(picked.last().at(0).value<ZoneContainer_t>().empty());
    // The last report must agree with what the plot itself shows as selected, since several zone
    // items under the pointer can each send one.
    EXPECT_EQ(picked.last().at(0).value<ZoneContainer_t>(), plots[1]->selectedZones());
    // The clicked plot is the second, with the pair (4, 2).
    EXPECT_EQ(picked.last().at(1).value<std::size_t>(), 4u);
    EXPECT_EQ(picked.last().at(2).value<std::size_t>(), 2u);
    EXPECT_EQ(plots[0]->selectedZones(), ZoneContainer_t{7}) << "the base holder leaves the other plots";
    EXPECT_EQ(plots[2]->selectedZones(), ZoneContainer_t{7});

    holder.display({});
    for (auto* plot : plots) {
        EXPECT_TRUE(plot->selectedZones().empty());
    }
}

// Adds the polygon holder to the base fixture. The holder is destroyed before the data set it
// uses, because members of the derived class go first.
class DotplotPolygonTripletHolderTest : public DotplotTripletHolderTest {
protected:
    // Done here and not in the constructor, because ASSERT macros cannot be used in constructors.
    void SetUp() override
    {
        load({0, 2, 4});
        show(holder, {0, 2, 4});
        for (auto* plot : holder.plots()) {
            // plots() returns the base type, so the cast also checks that this holder made plots
            // that can hold a polygon. The pointers kept belong to the holder.
            auto* polygonPlot = qobject_cast<Dotplot2dWithZonesAndPolygon*>(plot);
            ASSERT_NE(polygonPlot, nullptr);
            plots.push_back(polygonPlot);
        }
    }

    // Counts the plots that hold a finished polygon; one that is still being drawn does not count.
    int polygonCount() const
    {
        return static_cast<int>(std::count_if(plots.begin(), plots.end(), [](auto* plot) { return plot->polygon() != nullptr; }));
    }

    DotplotPolygonTripletHolder holder{nullptr};
    std::vector<Dotplot2dWithZonesAndPolygon*> plots;
};

TEST_F(DotplotPolygonTripletHolderTest, ThePlotsArePolygonPlotsInOneColumn)
{
    ASSERT_EQ(plots.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cellOf(holder, plots[static_cast<std::size_t>(i)]), std::make_pair(i, 0));
        EXPECT_EQ(plots[static_cast<std::size_t>(i)]->width(), 500);
    }
}

// The holder keeps at most one polygon across its plots. Drawing in the second plot takes away the
// first plot's polygon, brings its zones back unselected and reports the new one with the pair (4,
// 2).
TEST_F(DotplotPolygonTripletHolderTest, ANewPolygonInOnePlotRemovesThePolygonOfTheOthers)
{
    QSignalSpy vertices(&holder, &DotplotPolygonTripletHolder::updatePolygonVertices);
    // Selects a zone first, so that the later check for an empty selection has something to clear.
    plots[0]->display({0});
    drawSquare(*plots[0]);
    ASSERT_NE(plots[0]->polygon(), nullptr);
    ASSERT_GE(vertices.count(), 1);
    EXPECT_EQ(vertices.last().at(0).value<LibOrvidQt::PopulationSelection>().xChannel(), 0u);
    EXPECT_EQ(vertices.last().at(0).value<LibOrvidQt::PopulationSelection>().yChannel(), 2u);

    drawSquare(*plots[1]);
    EXPECT_NE(plots[1]->polygon(), nullptr);
    EXPECT_EQ(polygonCount(), 1) << "only the new polygon is left";
    EXPECT_FALSE(plots[0]->zoneItems().empty()) << "the first plot shows its zones again";
    EXPECT_TRUE(plots[0]->selectedZones().empty()) << "none of them selected";
    const auto selection = vertices.last().at(0).value<LibOrvidQt::PopulationSelection>();
    EXPECT_EQ(selection.xChannel(), 4u);
    EXPECT_EQ(selection.yChannel(), 2u);
    // The four clicked corners, without the first one repeated at the end.
    EXPECT_EQ(selection.polygon().size(), 4);

    // A right press beside the polygon removes it, which the holder reports.
    QSignalSpy removed(&holder, &DotplotPolygonTripletHolder::polygonRemoved);
    // The point is outside the square, which ends at 5000 on both axes.
    rightClick(*plots[1], QPointF(8000, 8000));
    EXPECT_EQ(polygonCount(), 0);
    EXPECT_EQ(removed.count(), 1);
}

// The click goes to the third plot, which has no polygon of its own, so everything cleared below
// was cleared by the holder in the other two plots.
TEST_F(DotplotPolygonTripletHolderTest, ARightClickWithoutPolygonClearsTheOtherPlotsAndCancelsOnce)
{
    drawSquare(*plots[0]);
    // Selected after the drawing, as a new polygon in one plot clears what the other plots hold.
    plots[1]->display({0});
    ASSERT_NE(plots[0]->polygon(), nullptr);
    QSignalSpy cancelled(&holder, &DotplotPolygonTripletHolder::cancelOtherActions);
    QSignalSpy picked(&holder, &DotplotPolygonTripletHolder::zonesChanged);

    rightClick(*plots[2], QPointF(8000, 8000));
    // One click gives one report, although two plots had something to clear.
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(polygonCount(), 0);
    EXPECT_TRUE(plots[1]->selectedZones().empty());
    EXPECT_EQ(picked.count(), 0) << "clearing the others is no pick";
}

// Unlike the base holder, which leaves the other plots alone, this one keeps a single selection:
// the zones marked in the first two plots go when the third is picked.
TEST_F(DotplotPolygonTripletHolderTest, AZonePickInTheThirdPlotIsReportedAndClearsTheFirstTwo)
{
    plots[0]->display({7});
    plots[1]->display({7});
    QSignalSpy picked(&holder, &DotplotPolygonTripletHolder::zonesChanged);
    pickZones(*plots[2]);
    ASSERT_GE(picked.count(), 1);
    EXPECT_EQ(picked.last().at(0).value<ZoneContainer_t>(), plots[2]->selectedZones());
    EXPECT_FALSE(plots[2]->selectedZones().empty());
    // The third plot shows the pair (0, 4).
    EXPECT_EQ(picked.last().at(1).value<std::size_t>(), 0u);
    EXPECT_EQ(picked.last().at(2).value<std::size_t>(), 4u);
    EXPECT_TRUE(plots[0]->selectedZones().empty());
    EXPECT_TRUE(plots[1]->selectedZones().empty());
}

// Checks the holder's two clearing slots: one ends a drawing in progress, the other takes away
// finished polygons and zone selections together.
TEST_F(DotplotPolygonTripletHolderTest, TheHoldersSlotsEndDrawingsAndSelectionsInEveryPlot)
{
    // A polygon being drawn ends without being created.
    rightClick(*plots[1], QPointF(1000, 1000), Qt::ControlModifier);
    // Both clicks hold Ctrl, so the polygon stays open with two vertices.
    rightClick(*plots[1], QPointF(5000, 1000), Qt::ControlModifier);
    ASSERT_TRUE(plots[1]->ownPolygonCreator()->isCreatingPolygon());
    holder.cancelPolygonCreation();
    EXPECT_FALSE(plots[1]->ownPolygonCreator()->isCreatingPolygon());
    EXPECT_EQ(polygonCount(), 0);

    // A polygon in one plot and a selected zone in another, so that a single call has to clear
    // both kinds.
    drawSquare(*plots[2]);
    plots[0]->display({0});
    holder.unselectZones();
    EXPECT_EQ(polygonCount(), 0);
    for (auto* plot : plots) {
        EXPECT_TRUE(plot->selectedZones().empty());
    }
}

} // namespace
} // namespace Vostra::Gui
