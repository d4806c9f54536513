// The histogram page's own behaviour: its histograms and colour modes, the experiment left
// unmodified by completed bounds, each page's count scales, and the images its writers draw
// for the plot export. The page rules it shares with the 1-D page are checked on both in
// PagedScreensTest.

#include "PagedScreens.h"

#include "guitestsupport/HeldWriteLock.h"
#include "libutils/RuntimeError.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <qwt_scale_widget.h>

#include <map>
#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::PlotBounds;
using PagedScreens::bottomLeft;
using PagedScreens::channelsOf;
using PagedScreens::topLeft;
using PagedScreens::topRight;

using HistogramPlotsWidgetTest = PagedScreens::PagedScreenTest<PagedScreens::HistogramScreen>;

TEST_F(HistogramPlotsWidgetTest, ThreeHistogramsOnTheFirstChannelsWithOnlyTheTwoColourMode)
{
    LibOrvidQt::Data::ExperimentDataSet empty;
    HistogramPlotsWidget fresh(&empty, nullptr);
    EXPECT_EQ(fresh.objectName(), "HistogramPlotsWidget");
    ASSERT_EQ(fresh.plots().size(), 3u);
    EXPECT_EQ(fresh.plot(topLeft)->yChannel(), 0u);
    EXPECT_EQ(fresh.plot(topRight)->yChannel(), 1u);
    EXPECT_EQ(fresh.plot(bottomLeft)->yChannel(), 2u);
    EXPECT_EQ(fresh.pageCount(), 0);
    std::map<QString, bool> enabled;
    for (const char* name : {"two_colors_btn", "four_colors_btn", "true_colors_btn", "population_selection"}) {
        auto* button = fresh.zoningWidget()->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        enabled[QString::fromLatin1(name)] = button->isEnabled();
    }
    EXPECT_EQ(enabled, (std::map<QString, bool>{{"two_colors_btn", true},
                                                 {"four_colors_btn", false},
                                                 {"true_colors_btn", false},
                                                 {"population_selection", false}}));
}

TEST_F(HistogramPlotsWidgetTest, SetsWithoutBoundsTakeTheWholeScaleAndAreStoredWithTheExperimentUnmodified)
{
    open({0, 2, 4});
    dataSet.setModified(false);
    screen->loadNewPlotSets({page(0, 2, 4), page(2, 4, 0, PlotBounds(1, 2, 3, 4))});
    const auto stored = dataSet.plotSets().histogramSets();
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& [cell, entry] : stored[0]) {
        ASSERT_TRUE(entry.bounds);
        EXPECT_EQ(*entry.bounds, PlotBounds(0, 65535, 0, 65535));
    }
    EXPECT_EQ(*stored[1].at(topLeft).bounds, PlotBounds(1, 2, 3, 4));
    EXPECT_FALSE(dataSet.isModified());
    EXPECT_EQ(navigationCount(), 2);

    // A user's change before still shows as one.
    dataSet.setModified(true);
    screen->loadNewPlotSets({page(0, 2, 4)});
    EXPECT_TRUE(dataSet.isModified());
}

TEST_F(HistogramPlotsWidgetTest, SteppingBackAndForthGivesEachPageItsChannelsViewsAndScales)
{
    open({0, 1, 2, 3, 4, 5});
    auto second = page(3, 4, 5, PlotBounds(0, 40000, 0, 500));
    second.at(topRight).scale_linear = false;
    screen->loadNewPlotSets({page(0, 1, 2, PlotBounds(0, 65000, 0, 2000)), second});
    click("next_page_btn");
    ASSERT_EQ(navigationPage(), 2);
    EXPECT_FALSE(screen->plot(topRight)->isAxisScaleLinear());
    screen->plot(topLeft)->setAxesBounds({1000, 20000, 5, 300});
    const auto left = screen->plot(topLeft)->axesBounds();
    click("previous_page_btn");
    EXPECT_EQ(screen->plot(topLeft)->yChannel(), 0u);
    EXPECT_TRUE(screen->plot(topRight)->isAxisScaleLinear());
    click("next_page_btn");
    EXPECT_EQ(channelsOf(screen->pages()[1]), (std::vector<std::size_t>{3, 4, 5}));
    for (const auto& [cell, shown] : screen->plots()) {
        EXPECT_EQ(shown->yChannel(), screen->pages()[1].at(cell).y_channel);
    }
    EXPECT_FALSE(screen->plot(topRight)->isAxisScaleLinear());
    EXPECT_TRUE(screen->plot(topLeft)->isAxisScaleLinear());
    const auto shown = screen->plot(topLeft)->axesBounds();
    EXPECT_EQ(PlotBounds(shown.xMin, shown.xMax, shown.yMin, shown.yMax), PlotBounds(left.xMin, left.xMax, left.yMin, left.yMax));
    EXPECT_EQ(*screen->pages()[1].at(topLeft).bounds, PlotBounds(left.xMin, left.xMax, left.yMin, left.yMax));
    // Each step stored the pages.
    ASSERT_EQ(dataSet.plotSets().histogramSets().size(), 2u);
    EXPECT_FALSE(dataSet.plotSets().histogramSets()[1].at(topRight).scale_linear);
}

TEST_F(HistogramPlotsWidgetTest, APageLoadedWhileTheScreenIsHiddenShowsWholeCountAxesOnceShown)
{
    // The analysis screen loads an experiment's pages while another of its screens is shown:
    // each histogram's count axis must then make room for its title and widest label.
    open({0, 1, 2});
    screen->hide();
    screen->loadNewPlotSets({page(0, 1, 2, PlotBounds(0, 65535, 0, 60000))});
    screen->show();
    QCoreApplication::processEvents();
    for (const auto& [cell, shown] : screen->plots()) {
        const auto* axis = shown->axisWidget(QwtPlot::yLeft);
        // The width the axis needs for its labels and title at its length.
        EXPECT_GE(axis->width(), axis->dimForLength(axis->height(), axis->font())) << cell[0] << "," << cell[1];
    }
}

using HistogramImagesTest = PagedScreens::PagedScreenImagesTest<PagedScreens::HistogramScreen>;

TEST_F(HistogramImagesTest, BothWritersDrawOneImagePerChannelAndTheShownPageStays)
{
    open({0, 2, 4});
    auto shownPage = page(4, 2, 0, PlotBounds(300, 40000, 0, 700));
    shownPage.at(topLeft).scale_linear = false;
    screen->loadNewPlotSets({shownPage});
    const auto before = screen->plot(topLeft)->axesBounds();

    const QString chamberFolder =
        screen->writeChamberImages(nullptr, {Index(0)}, directory.path() + "/", QStringLiteral("Exp_A1"));
    EXPECT_EQ(chamberFolder, directory.path() + "/Histogram");
    EXPECT_EQ(filesIn("Histogram"),
              QStringList({"Exp_A1_Channel1.png", "Exp_A1_Channel3.png", "Exp_A1_Channel5.png"}));
    for (const auto& name : filesIn("Histogram")) {
        const QImage image(chamberFolder + "/" + name);
        EXPECT_EQ(image.size(), QSize(886, 591)) << name.toStdString();
        // The bars show: the whole histogram of the chamber, whatever the page's view.
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                coloured += QColor(image.pixel(x, y)).hsvSaturation() > 100 ? 1 : 0;
            }
        }
        EXPECT_GT(coloured, 3000) << name.toStdString();
    }

    const QString allFolder =
        screen->writeAllChambersImages(nullptr, {Index(0), Index(1)}, directory.path() + "/", QStringLiteral("Exp_"));
    EXPECT_EQ(allFolder, directory.path() + "/Histogram_All_Chambers");
    EXPECT_EQ(filesIn("Histogram_All_Chambers"), QStringList({"Exp_Channel1.png", "Exp_Channel3.png", "Exp_Channel5.png"}));

    // The shown histograms keep their page: channels, view and scale.
    EXPECT_EQ(screen->plot(topLeft)->yChannel(), 4u);
    EXPECT_EQ(screen->plot(topRight)->yChannel(), 2u);
    EXPECT_FALSE(screen->plot(topLeft)->isAxisScaleLinear());
    const auto after = screen->plot(topLeft)->axesBounds();
    EXPECT_EQ(after.xMin, before.xMin);
    EXPECT_EQ(after.xMax, before.xMax);
    EXPECT_EQ(after.yMax, before.yMax);
    // and show the chambers written.
    const auto selection = screen->plot(topLeft)->selection();
    EXPECT_EQ(selection, (std::vector<Index>{Index(0), Index(1)}));
}

TEST_F(HistogramImagesTest, AnImageThatCannotBeWrittenFailsWithItsPathAndTheShownPageComesBack)
{
    open({0, 2, 4});
    screen->loadNewPlotSets({page(2, 4, 0, PlotBounds(0, 30000, 0, 500))});
    const QString blocked = directory.path() + "/Histogram/Exp_A1_Channel3.png";
    ASSERT_TRUE(QDir().mkpath(blocked));
    try {
        screen->writeChamberImages(nullptr, {Index(0)}, directory.path() + "/", QStringLiteral("Exp_A1"));
        ADD_FAILURE() << "no error";
    } catch (const LibUtils::RuntimeError& error) {
        EXPECT_EQ(error.wideMessage(), L"Unable to write into " + QDir::toNativeSeparators(blocked).toStdWString());
    }
    EXPECT_EQ(filesIn("Histogram"), QStringList({"Exp_A1_Channel1.png"}));
    EXPECT_EQ(screen->plot(topLeft)->yChannel(), 2u);

    // A busy data set writes no stale picture either.
    {
        TestSupport::HeldWriteLock writer(dataSet.lock());
        EXPECT_THROW(screen->writeAllChambersImages(nullptr, {Index(0)}, directory.path() + "/", QStringLiteral("Exp_")),
                     LibUtils::RuntimeError);
    }
    EXPECT_TRUE(filesIn("Histogram_All_Chambers").isEmpty());
}

} // namespace
} // namespace Vostra::Gui
