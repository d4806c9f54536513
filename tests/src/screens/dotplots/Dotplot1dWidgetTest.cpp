// The 1-D page's own behaviour: every colour step recolours the shown dots, and the images its
// writers draw for the plot export. The page rules it shares with the histogram page are
// checked on both in PagedScreensTest.

#include "PagedScreens.h"
#include "RecolouringSteps.h"

#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "libutils/RuntimeError.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::PlotBounds;
using PagedScreens::bottomLeft;
using PagedScreens::topLeft;
using PagedScreens::topRight;

using Dotplot1dWidgetTest = PagedScreens::PagedScreenTest<PagedScreens::Dotplot1dScreen>;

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

using Dotplot1dExportTest = PagedScreens::PagedScreenImagesTest<PagedScreens::Dotplot1dScreen>;

TEST_F(Dotplot1dExportTest, BothWritersDrawOneImagePerChannelAndTheTopLeftPlotReturnsToItsPage)
{
    open({0, 1, 2, 3, 4, 5});
    screen->loadNewPlotSets({page(4, 1, 2, PlotBounds(0, 300, 100, 12000))});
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
    screen->loadNewPlotSets({page(2, 4, 0, PlotBounds(0, 300, 100, 12000))});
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
