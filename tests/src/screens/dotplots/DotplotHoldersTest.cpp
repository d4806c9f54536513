// The dot-plot page holders over three 2-D plots and a zoning panel: the grid, the colour mode
// and selection reaching every plot, loading pages (completing missing bounds, storing only
// then), showing, stepping, adding and removing pages, and plots hidden where a page names a
// channel the experiment lacks.

#include "screens/dotplots/Dotplot2DBasedWidget.h"
#include "screens/widgets/PlotNavigationWidget.h"

#include "PlotSetPrinting.h"

#include "visualization/dotplots/CompensationDotplot2d.h"
#include "visualization/dotplots/Dotplot1d.h"
#include "visualization/dotplots/Dotplot2d.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/Dotplot2dPages.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "zoningeditor/PlotNavigator.h"

#include <QGridLayout>

#include <qwt_scale_div.h>

#include <gsl/narrow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Vostra::Gui {

// The holders serve the 1-D pages and the compensation screen as well.
template class MultipleDotplotHolder<Visualization::Dotplots::Dotplot1d>;
template class Dotplot2DBasedWidget<Visualization::Dotplots::CompensationDotplot2d>;

namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::Dotplot2DPage;
using LibOrvidQt::Data::PlotBounds;
using TestSupport::Dotplot2dPages::bottomLeft;
using TestSupport::Dotplot2dPages::entry;
using TestSupport::Dotplot2dPages::page;
using TestSupport::Dotplot2dPages::topLeft;
using TestSupport::Dotplot2dPages::topRight;
using Visualization::Dotplots::Dotplot2d;

// A screen as the 2-D pages build theirs: three plots of channel pairs, the zoning panel in
// cell (1,1).
class PlotScreen : public QWidget, public Dotplot2DBasedWidget<Dotplot2d> {
public:
    explicit PlotScreen(LibOrvidQt::Data::ExperimentDataSet* dataSet)
        : Dotplot2DBasedWidget<Dotplot2d>(dataSet), panel(new ZoningWidget(dataSet, LibOrvidQt::FourColors, this))
    {
        addPlot(topLeft, new Dotplot2d(dataSet, 0, 2, this, true, true));
        addPlot(topRight, new Dotplot2d(dataSet, 4, 2, this, true, true));
        addPlot(bottomLeft, new Dotplot2d(dataSet, 0, 4, this, true, true));
        setupLayout(this, panel);
    }
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter>) override {}

    ZoningWidget* panel;
};

struct Axes {
    double xMin, xMax, yMin, yMax;
};

Axes shownAxes(const Dotplot2d& plot)
{
    const auto& x = plot.axisScaleDiv(QwtPlot::xBottom);
    const auto& y = plot.axisScaleDiv(QwtPlot::yLeft);
    return {x.lowerBound(), x.upperBound(), y.lowerBound(), y.upperBound()};
}

class DotplotHoldersTest : public ::testing::Test {
protected:
    DotplotHoldersTest()
        : dataSet(TestSupport::dataSetOf(
              TestSupport::ExperimentBuilder().channels({0, 2, 4}).chambers(2).dropletsPerChamber(200).build())),
          screen(dataSet.get())
    {
        LibOrvidQt::Data::registerDataSetMetaTypes();
        dataSet->setModified(false);
        screen.resize(1200, 900);
    }

    std::vector<Dotplot2DPage> stored() const { return dataSet->plotSets().dotplot2DSets(); }
    int navigationCount() const { return screen.panel->findChild<PlotNavigationWidget*>()->pageCount(); }

    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet;
    PlotScreen screen;
};

TEST_F(DotplotHoldersTest, TheGridHoldsThePlotsByCellAndThePanelInTheFourthCell)
{
    auto* grid = qobject_cast<QGridLayout*>(screen.layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->contentsMargins(), QMargins(20, 20, 20, 20));
    EXPECT_EQ(grid->spacing(), 30);
    EXPECT_EQ(grid->itemAtPosition(1, 1)->widget(), screen.panel);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), screen.plot(topLeft));
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), screen.plot(topRight));
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget(), screen.plot(bottomLeft));
    EXPECT_EQ(screen.zoningWidget(), screen.panel);
}

TEST_F(DotplotHoldersTest, ColourModeAndChamberSelectionReachEveryPlot)
{
    screen.setColorMode(LibOrvidQt::TwoColors);
    screen.onChamberSelectionChanged({Index(0), Index(1)});
    for (const auto& [cell, plot] : screen.plots()) {
        EXPECT_EQ(plot->colorMode(), LibOrvidQt::TwoColors);
        EXPECT_EQ(plot->currentSelectionSize(), 2);
    }
}

TEST_F(DotplotHoldersTest, LoadingFillsExactlyTheEntriesWithoutBoundsAndStoresTheList)
{
    const auto axes = dataSet->axisParameters();
    const PlotBounds own(10, 2000, 20, 3000);
    screen.loadNewPlotSets({page(entry(0, 2, own), entry(4, 2, boost::none), entry(0, 4, boost::none))});

    ASSERT_EQ(screen.pages().size(), 1u);
    const auto& loaded = screen.pages()[0];
    EXPECT_EQ(loaded.at(topLeft).bounds, boost::make_optional(own));
    const auto range = [&](std::size_t channel) {
        for (const auto& axis : axes) {
            if (axis.channel_id == channel) {
                return std::make_pair(static_cast<double>(axis.minimum), static_cast<double>(axis.maximum));
            }
        }
        return std::make_pair(-1.0, -1.0);
    };
    EXPECT_EQ(loaded.at(topRight).bounds,
              boost::make_optional(PlotBounds(range(4).first, range(4).second, range(2).first, range(2).second)));
    EXPECT_EQ(loaded.at(bottomLeft).bounds,
              boost::make_optional(PlotBounds(range(0).first, range(0).second, range(4).first, range(4).second)));
    EXPECT_EQ(stored(), screen.pages());
    EXPECT_TRUE(dataSet->isModified());
    EXPECT_EQ(navigationCount(), 1);
}

TEST_F(DotplotHoldersTest, AFullyBoundedListIsShownButNotStored)
{
    const auto before = stored();
    const PlotBounds bounds(-40.4, 5000.5, -1, 7000.49);
    screen.loadNewPlotSets({page(entry(4, 0, bounds), entry(2, 4, bounds), entry(0, 2, bounds)),
                            page(entry(0, 2, bounds), entry(4, 2, bounds), entry(0, 4, bounds))});

    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(dataSet->isModified());
    EXPECT_EQ(navigationCount(), 2);
    // Page 0 is shown; negative bounds give axes from 0, the others rounded.
    const auto* plot = screen.plot(topLeft);
    EXPECT_EQ(plot->xChannel(), 4u);
    EXPECT_EQ(plot->yChannel(), 0u);
    const auto shown = shownAxes(*plot);
    EXPECT_EQ(shown.xMin, 0.0);
    EXPECT_EQ(shown.xMax, 5001.0);
    EXPECT_EQ(shown.yMin, 0.0);
    EXPECT_EQ(shown.yMax, 7000.0);
    EXPECT_EQ(screen.plot(topRight)->xChannel(), 2u);
    EXPECT_EQ(screen.plot(topRight)->yChannel(), 4u);
}

TEST_F(DotplotHoldersTest, AnEmptyListKeepsThePagesOrMakesOneFromThePlots)
{
    screen.loadNewPlotSets({});
    ASSERT_EQ(screen.pages().size(), 1u);
    const auto& first = screen.pages()[0];
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first.at(topRight).x_channel, 4u);
    EXPECT_EQ(first.at(topRight).y_channel, 2u);
    EXPECT_TRUE(first.at(topRight).bounds.has_value());
    EXPECT_EQ(navigationCount(), 1);

    const PlotBounds bounds(0, 100, 0, 200);
    screen.loadNewPlotSets({page(entry(0, 2, bounds), entry(4, 2, bounds), entry(0, 4, bounds)),
                            page(entry(2, 0, bounds), entry(2, 4, bounds), entry(4, 0, bounds))});
    screen.setToDisplay(2, 1);
    screen.loadNewPlotSets({});
    EXPECT_EQ(screen.pages().size(), 2u);
    EXPECT_EQ(screen.plot(topLeft)->xChannel(), 0u);
    EXPECT_EQ(navigationCount(), 2);
}

TEST_F(DotplotHoldersTest, SteppingAwayAndBackShowsThePageAsTheUserLeftIt)
{
    const PlotBounds bounds(0, 9000, 0, 9000);
    screen.loadNewPlotSets({page(entry(0, 2, bounds), entry(4, 2, bounds), entry(0, 4, bounds)),
                            page(entry(2, 0, bounds), entry(2, 4, bounds), entry(4, 0, bounds))});
    screen.setToDisplay(2, 1);
    auto* plot = screen.plot(topRight);
    ASSERT_EQ(plot->xChannel(), 2u);

    // The user zooms the top-right plot and gives it other channels.
    plot->setChannels(0, 4);
    plot->updateAxis(dataSet->axisParameters());
    plot->applyBounds(1500, 4000, 2500, 6000);

    screen.setToDisplay(1, 2);
    EXPECT_EQ(plot->xChannel(), 4u);
    EXPECT_EQ(plot->yChannel(), 2u);
    EXPECT_EQ(shownAxes(*plot).xMax, 9000.0);

    screen.setToDisplay(2, 1);
    EXPECT_EQ(plot->xChannel(), 0u);
    EXPECT_EQ(plot->yChannel(), 4u);
    const auto shown = shownAxes(*plot);
    EXPECT_EQ(shown.xMin, 1500.0);
    EXPECT_EQ(shown.xMax, 4000.0);
    EXPECT_EQ(shown.yMin, 2500.0);
    EXPECT_EQ(shown.yMax, 6000.0);
    EXPECT_EQ(screen.pages()[1].at(topRight).bounds, boost::make_optional(PlotBounds(1500, 4000, 2500, 6000)));
    // The other plots of page 2 kept their entries.
    EXPECT_EQ(screen.pages()[1].at(topLeft), entry(2, 0, bounds));
}

TEST_F(DotplotHoldersTest, AddingAndRemovingPagesKeepsThePlotsState)
{
    const PlotBounds bounds(0, 9000, 0, 9000);
    screen.loadNewPlotSets({page(entry(0, 2, bounds), entry(4, 2, bounds), entry(0, 4, bounds))});
    screen.plot(bottomLeft)->applyBounds(100, 200, 300, 400);
    screen.addPageFromPlots();
    ASSERT_EQ(screen.pages().size(), 2u);
    EXPECT_EQ(screen.pages()[1].at(bottomLeft), entry(0, 4, PlotBounds(100, 200, 300, 400)));
    EXPECT_EQ(screen.pages()[1].at(topLeft), entry(0, 2, bounds));
    // The first page keeps what was stored until the navigation steps away from it.
    EXPECT_EQ(screen.pages()[0].at(bottomLeft), entry(0, 4, bounds));

    screen.removePage(1);
    ASSERT_EQ(screen.pages().size(), 1u);
    EXPECT_EQ(screen.pages()[0].at(bottomLeft), entry(0, 4, PlotBounds(100, 200, 300, 400)));
}

TEST_F(DotplotHoldersTest, APageNamingAMissingChannelOrCellHidesThatPlotOnly)
{
    const PlotBounds bounds(0, 9000, 0, 9000);
    const Dotplot2DPage missing{{topLeft, entry(0, 3, bounds)}, {topRight, entry(4, 2, bounds)}};
    screen.loadNewPlotSets({missing, page(entry(0, 2, bounds), entry(4, 2, bounds), entry(0, 4, bounds))});
    EXPECT_TRUE(screen.isCellHidden(topLeft));
    EXPECT_TRUE(screen.isCellHidden(bottomLeft));
    EXPECT_FALSE(screen.isCellHidden(topRight));
    EXPECT_TRUE(screen.plot(topLeft)->isHidden());
    EXPECT_FALSE(screen.plot(topRight)->isHidden());
    EXPECT_NE(screen.plot(topLeft)->yChannel(), 3u);

    screen.setToDisplay(2, 1);
    EXPECT_FALSE(screen.plot(topLeft)->isHidden());
    EXPECT_FALSE(screen.plot(bottomLeft)->isHidden());
    // The hidden entries came back as they were; no cell was added.
    EXPECT_EQ(screen.pages()[0], missing);

    screen.setToDisplay(1, 2);
    screen.addPageFromPlots();
    EXPECT_EQ(screen.pages()[2], missing);
}

TEST_F(DotplotHoldersTest, NegativePageNumbersRaiseANarrowingError)
{
    screen.loadNewPlotSets({});
    EXPECT_THROW(screen.showPage(-1), gsl::narrowing_error);
    EXPECT_THROW(screen.setToDisplay(1, -2), gsl::narrowing_error);
    EXPECT_THROW(screen.removePage(-1), gsl::narrowing_error);
    EXPECT_EQ(screen.pages().size(), 1u);
}

} // namespace
} // namespace Vostra::Gui
