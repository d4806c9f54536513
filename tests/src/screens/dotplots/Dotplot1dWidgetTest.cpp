// The 1-D page: the channels of a new page, the pages it loads (bounds completed and stored),
// added and removed pages with their audit entries, stepping between pages, plots hidden for a
// missing channel, and the images its writers draw for the plot export.

#include "screens/dotplots/Dotplot1dWidget.h"
#include "screens/widgets/PlotNavigationWidget.h"
#include "screens/zoning/ZoningWidget.h"

#include "RecolouringSteps.h"

#include "datamodelsupport/Dotplot2dPages.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/RuntimeError.h"
#include "visualization/dotplots/Dotplot1d.h"
#include "zoningeditor/PlotNavigator.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::Dotplot1DPage;
using LibOrvidQt::Data::Dotplot1DSet;
using LibOrvidQt::Data::PlotBounds;
using LibOrvidQt::Data::PlotPosition;
using Visualization::Dotplots::Dotplot1d;

using TestSupport::Dotplot2dPages::bottomLeft;
using TestSupport::Dotplot2dPages::topLeft;
using TestSupport::Dotplot2dPages::topRight;

Dotplot1DPage page1d(std::size_t a, std::size_t b, std::size_t c, boost::optional<PlotBounds> bounds = boost::none)
{
    Dotplot1DPage result;
    for (const auto& [cell, channel] : {std::make_pair(topLeft, a), {topRight, b}, {bottomLeft, c}}) {
        Dotplot1DSet entry;
        entry.y_channel = channel;
        entry.bounds = bounds;
        result.emplace(cell, entry);
    }
    return result;
}

std::vector<std::size_t> channelsOf(const Dotplot1DPage& page)
{
    std::vector<std::size_t> channels;
    for (const auto& [cell, entry] : page) {
        channels.push_back(entry.y_channel);
    }
    return channels;
}

// The page over an experiment with electronic records, shown, with a logged-in analyst.
class Dotplot1dWidgetTest : public ::testing::Test {
protected:
    // Without `analyst` nobody is logged in: the records refuse every entry.
    void open(const std::vector<std::size_t>& channels, bool analyst = true)
    {
        if (analyst) {
            session.loginWithAllPermissions(L"admin");
        }
        auto experiment =
            TestSupport::ExperimentBuilder().channels(channels).chambers(2).dropletsPerChamber(200).build();
        experiment.restoreRegulatoryData(LibElectronicRecords::RegulatoryData());
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        screen = std::make_unique<Dotplot1dWidget>(&dataSet, nullptr);
        screen->resize(1400, 900);
        screen->show();
        screen->processNewChannelConfiguration(dataSet.axisParameters());
        screen->onChamberSelectionChanged({Index(0), Index(1)});
    }

    void click(const char* button)
    {
        screen->zoningWidget()->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }

    int navigationPage() const { return screen->zoningWidget()->findChild<PlotNavigationWidget*>()->currentPage(); }

    std::vector<std::wstring> pageEntries() const
    {
        std::vector<std::wstring> entries;
        for (const auto& entry : dataSet.experiment().auditTrail()) {
            if (entry.message.rfind(L"1D-Dotplot page", 0) == 0) {
                entries.push_back(entry.message);
            }
        }
        return entries;
    }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    std::unique_ptr<Dotplot1dWidget> screen;
};

TEST_F(Dotplot1dWidgetTest, WithSixChannelsEveryNewPageShowsTheChannelsTheFirstPageLeavesFromZero)
{
    open({0, 1, 2, 3, 4, 5});
    screen->loadNewPlotSets({page1d(0, 1, 2)});
    click("add_page_btn");
    ASSERT_EQ(screen->pageCount(), 2);
    EXPECT_EQ(pageEntries(), std::vector<std::wstring>{
                                 L"1D-Dotplot page: new plot page added on page 2, total of pages is now: 2"});
    EXPECT_EQ(navigationPage(), 2);
    EXPECT_EQ(channelsOf(screen->pages()[1]), (std::vector<std::size_t>{3, 4, 5}));
    const auto axes = dataSet.axisParameters();
    for (const auto& [cell, entry] : screen->pages()[1]) {
        ASSERT_TRUE(entry.bounds);
        EXPECT_EQ(entry.bounds->x_min, 0.0);
        EXPECT_NEAR(entry.bounds->x_max, 65000.0, 1.0);
        EXPECT_EQ(screen->plot(cell)->yChannel(), entry.y_channel);
    }
    // Stored with the page change that followed the addition.
    EXPECT_EQ(dataSet.plotSets().dotplot1DSets().size(), 2u);

    // Only the first page counts as used.
    click("add_page_btn");
    ASSERT_EQ(screen->pageCount(), 3);
    EXPECT_EQ(channelsOf(screen->pages()[2]), (std::vector<std::size_t>{3, 4, 5}));
}

TEST_F(Dotplot1dWidgetTest, WithThreeChannelsANewPageCopiesThePlotsChannelsAndZoom)
{
    open({0, 2, 4});
    screen->loadNewPlotSets({page1d(4, 0, 2, PlotBounds(0, 300, 500, 9000))});
    const auto before = screen->plot(topLeft)->navigator()->axesBounds();
    click("add_page_btn");
    ASSERT_EQ(screen->pageCount(), 2);
    EXPECT_EQ(channelsOf(screen->pages()[1]), (std::vector<std::size_t>{4, 0, 2}));
    const auto& copied = screen->pages()[1].at(topLeft).bounds;
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->x_min, before.xMin);
    EXPECT_EQ(copied->x_max, before.xMax);
    EXPECT_EQ(copied->y_min, 500.0);
    EXPECT_EQ(copied->y_max, 9000.0);
}

TEST_F(Dotplot1dWidgetTest, SetsWithoutBoundsTakeTheFullDropletIndexAndTheChannelsRangeAndAreStored)
{
    open({0, 2, 4});
    const auto axes = dataSet.axisParameters();
    screen->loadNewPlotSets({page1d(0, 2, 4), page1d(2, 4, 0, PlotBounds(1, 2, 3, 4))});
    const auto stored = dataSet.plotSets().dotplot1DSets();
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& [cell, entry] : stored[0]) {
        ASSERT_TRUE(entry.bounds);
        const auto axis = std::find_if(axes.begin(), axes.end(), [&](const auto& a) { return a.channel_id == entry.y_channel; });
        EXPECT_EQ(*entry.bounds, PlotBounds(0, 65535, static_cast<double>(axis->minimum),
                                            static_cast<double>(axis->maximum)));
    }
    EXPECT_EQ(*stored[1].at(topLeft).bounds, PlotBounds(1, 2, 3, 4));

    // Sets that all have bounds are not stored again.
    dataSet.setPlotSets(boost::none, std::vector<Dotplot1DPage>{}, boost::none);
    screen->loadNewPlotSets({page1d(0, 2, 4, PlotBounds(0, 10, 0, 10))});
    EXPECT_TRUE(dataSet.plotSets().dotplot1DSets().empty());
}

TEST_F(Dotplot1dWidgetTest, ARemovedPageIsAuditedAndLeavesTheStoredListAtOnce)
{
    open({0, 1, 2, 3, 4, 5});
    screen->loadNewPlotSets({page1d(0, 1, 2, PlotBounds(0, 10, 0, 10)), page1d(3, 4, 5, PlotBounds(0, 10, 0, 10))});
    click("next_page_btn");
    ASSERT_EQ(navigationPage(), 2);
    ASSERT_EQ(dataSet.plotSets().dotplot1DSets().size(), 2u);
    click("delete_page_btn");
    EXPECT_EQ(pageEntries(), std::vector<std::wstring>{
                                 L"1D-Dotplot page: plot page removed on page 1, total of pages is now: 1"});
    ASSERT_EQ(screen->pageCount(), 1);
    EXPECT_EQ(dataSet.plotSets().dotplot1DSets().size(), 1u);
    EXPECT_EQ(channelsOf(dataSet.plotSets().dotplot1DSets()[0]), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(screen->plot(topLeft)->yChannel(), 0u);
}

TEST_F(Dotplot1dWidgetTest, ARefusedAuditEntryIsShownAndChangesNoPage)
{
    open({0, 2, 4}, false);
    screen->loadNewPlotSets({page1d(0, 2, 4)});
    QString shown;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        for (auto* label : modal->findChildren<QLabel*>()) {
            shown += label->text();
        }
        modal->close();
    });
    click("add_page_btn");
    EXPECT_TRUE(shown.contains(QStringLiteral("Unable to write the audit trail entry: "))) << shown.toStdString();
    EXPECT_EQ(screen->pageCount(), 1);
    EXPECT_EQ(navigationPage(), 1);
    EXPECT_EQ(dataSet.plotSets().dotplot1DSets().size(), 1u);
}

TEST_F(Dotplot1dWidgetTest, SteppingBackAndForthKeepsEachPageAsTheUserLeftIt)
{
    open({0, 1, 2, 3, 4, 5});
    screen->loadNewPlotSets(
        {page1d(0, 1, 2, PlotBounds(0, 400, 0, 20000)), page1d(3, 4, 5, PlotBounds(0, 400, 0, 20000))});
    click("next_page_btn");
    screen->plot(topLeft)->navigator()->setCurrentBounds({10, 200, 700, 9000});
    screen->plot(topLeft)->setAxisScale(QwtPlot::yLeft, 700, 9000);
    screen->plot(topLeft)->setAxisScale(QwtPlot::xBottom, 10, 200);
    screen->plot(topLeft)->updateAxes();
    const auto left = screen->plot(topLeft)->navigator()->axesBounds();
    click("previous_page_btn");
    EXPECT_EQ(screen->plot(topLeft)->yChannel(), 0u);
    click("next_page_btn");
    EXPECT_EQ(screen->plot(topLeft)->yChannel(), 3u);
    const auto shown = screen->plot(topLeft)->navigator()->axesBounds();
    EXPECT_EQ(shown.yMin, left.yMin);
    EXPECT_EQ(shown.yMax, left.yMax);
    const auto& kept = screen->pages()[1].at(topLeft).bounds;
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, PlotBounds(left.xMin, left.xMax, left.yMin, left.yMax));
}

TEST_F(Dotplot1dWidgetTest, AnEntryOfAMissingChannelHidesItsPlotAndAnEmptyListKeepsThePages)
{
    open({0, 2, 4});
    screen->loadNewPlotSets({page1d(0, 3, 4)});
    EXPECT_TRUE(screen->isCellHidden(topRight));
    EXPECT_FALSE(screen->plot(topRight)->isVisible());
    EXPECT_FALSE(screen->pages()[0].at(topRight).bounds);
    screen->loadNewPlotSets({});
    ASSERT_EQ(screen->pageCount(), 1);
    EXPECT_EQ(channelsOf(screen->pages()[0]), (std::vector<std::size_t>{0, 3, 4}));
}

// Every step that recolours the kept dots (a colour-mode button, a selected population, other
// chambers) shows what Qwt draws for that step, not the layer of the step before, and a
// recolouring step changes the colours of the dots.
TEST_F(Dotplot1dWidgetTest, EveryColourModePopulationAndChamberRecoloursTheShownDots)
{
    open({0, 2, 4});
    RecolouringSteps::splitTheClusters(dataSet, 2);
    const auto population = dataSet.addPopulation();
    // The positive droplets of any channel, in a colour of its own.
    dataSet.experiment().population(population).color = QColor(10, 120, 200);
    dataSet.experiment().population(population).zones = {1, 2, 3, 4, 5, 6, 7};
    const std::vector<RecolouringSteps::Step> steps{
        {"two colours", [&] { click("two_colors_btn"); }},
        {"eight colours", [&] { click("true_colors_btn"); }},
        {"population mode", [&] { click("population_selection"); }},
        {"a selected population", [&] { dataSet.populationModel()->selectionChangedInSomeView(population); }},
        {"no population", [&] { dataSet.populationModel()->selectionChangedInSomeView(boost::none); }},
        {"two colours again", [&] { click("two_colors_btn"); }},
        {"one chamber", [&] { screen->onChamberSelectionChanged({Index(1)}); }, false},
    };
    RecolouringSteps::checkSteps(*screen->plot(topLeft), steps);
}

TEST_F(Dotplot1dWidgetTest, TwoChannelsGiveThePlotsTheFirstTheSecondAndTheFirstAgain)
{
    open({2, 4});
    EXPECT_EQ(screen->plot(topLeft)->yChannel(), 2u);
    EXPECT_EQ(screen->plot(topRight)->yChannel(), 4u);
    EXPECT_EQ(screen->plot(bottomLeft)->yChannel(), 2u);
}

class Dotplot1dExportTest : public Dotplot1dWidgetTest {
protected:
    QStringList filesIn(const QString& folder) const
    {
        return QDir(directory.path() + "/" + folder).entryList(QDir::Files, QDir::Name);
    }
    QTemporaryDir directory;
};

TEST_F(Dotplot1dExportTest, BothWritersDrawOneImagePerChannelAndTheTopLeftPlotReturnsToItsPage)
{
    open({0, 1, 2, 3, 4, 5});
    screen->loadNewPlotSets({page1d(4, 1, 2, PlotBounds(0, 300, 100, 12000))});
    const auto shownBefore = screen->plot(topLeft)->navigator()->axesBounds();
    const QString chamberFolder =
        screen->writeChamberImages(nullptr, {Index(0)}, directory.path() + "/", QStringLiteral("Test_C1-A1"));
    EXPECT_EQ(chamberFolder, directory.path() + "/Dotplot1D");
    QStringList expected;
    for (int channel = 1; channel <= 6; ++channel) {
        expected << QStringLiteral("Test_C1-A1_Channel%1.png").arg(channel);
    }
    EXPECT_EQ(filesIn("Dotplot1D"), expected);

    screen->writeAllChambersImages(nullptr, {Index(0), Index(1)}, directory.path() + "/", QStringLiteral("Test_"));
    expected.replaceInStrings("Test_C1-A1_", "Test_");
    EXPECT_EQ(filesIn("Dotplot1D_All_Chambers"), expected);

    auto* topLeftPlot = screen->plot(topLeft);
    EXPECT_EQ(topLeftPlot->yChannel(), 4u);
    EXPECT_FALSE(topLeftPlot->exportFlag());
    const auto shownAfter = topLeftPlot->navigator()->axesBounds();
    EXPECT_EQ(shownAfter.yMin, shownBefore.yMin);
    EXPECT_EQ(shownAfter.yMax, shownBefore.yMax);
    EXPECT_EQ(shownAfter.xMin, 0.0);
    EXPECT_EQ(shownAfter.xMax, 300.0);
}

TEST_F(Dotplot1dExportTest, ABadPrefixThrowsTheImageErrorAndTheShownPageComesBack)
{
    open({0, 2, 4});
    screen->loadNewPlotSets({page1d(2, 4, 0, PlotBounds(0, 300, 100, 12000))});
    for (const bool allChambers : {false, true}) {
        try {
            if (allChambers) {
                screen->writeAllChambersImages(nullptr, {Index(0)}, directory.path() + "/", QStringLiteral("a|b_"));
            } else {
                screen->writeChamberImages(nullptr, {Index(0)}, directory.path() + "/", QStringLiteral("a|b"));
            }
            ADD_FAILURE() << "no error, all chambers " << allChambers;
        } catch (const LibUtils::RuntimeError& error) {
            const std::wstring prefix = allChambers ? L"a|b_" : L"a|b";
            EXPECT_EQ(error.wideMessage(), L"An image has failed to be saved into the Temp directory. Possible wrong "
                                           L"file name format.\nCurrent file name: '" + prefix + L"'");
        }
        EXPECT_EQ(screen->plot(topLeft)->yChannel(), 2u);
        EXPECT_FALSE(screen->plot(topLeft)->exportFlag());
    }
}

} // namespace
} // namespace Vostra::Gui
