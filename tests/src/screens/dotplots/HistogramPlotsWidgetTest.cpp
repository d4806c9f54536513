// The histogram page: its histograms and colour modes, the channels of a new page, the pages it
// loads (bounds completed and stored, the experiment left unmodified), added and removed pages
// with their audit entries, stepping between pages, histograms hidden for a missing channel, and
// the images its writers draw for the plot export.

#include "screens/dotplots/HistogramPlotsWidget.h"
#include "screens/widgets/PlotNavigationWidget.h"
#include "screens/zoning/ZoningWidget.h"

#include "datamodelsupport/Dotplot2dPages.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "guitestsupport/HeldWriteLock.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/RuntimeError.h"
#include "testsupport/LogCapture.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::HistogramPage;
using LibOrvidQt::Data::HistogramPlotSet;
using LibOrvidQt::Data::PlotBounds;
using LibOrvidQt::Data::PlotPosition;
using Visualization::Dotplots::HistogramPlot;

using TestSupport::Dotplot2dPages::bottomLeft;
using TestSupport::Dotplot2dPages::topLeft;
using TestSupport::Dotplot2dPages::topRight;

HistogramPage page(std::size_t a, std::size_t b, std::size_t c, boost::optional<PlotBounds> bounds = boost::none)
{
    HistogramPage result;
    for (const auto& [cell, channel] : {std::make_pair(topLeft, a), {topRight, b}, {bottomLeft, c}}) {
        HistogramPlotSet entry;
        entry.y_channel = channel;
        entry.bounds = bounds;
        result.emplace(cell, entry);
    }
    return result;
}

std::vector<std::size_t> channelsOf(const HistogramPage& page)
{
    std::vector<std::size_t> channels;
    for (const auto& [cell, entry] : page) {
        channels.push_back(entry.y_channel);
    }
    return channels;
}

// The page over an experiment "Exp" with electronic records, shown, with a logged-in analyst.
class HistogramPlotsWidgetTest : public ::testing::Test {
protected:
    // Without `analyst` nobody is logged in: the records refuse every entry.
    void open(const std::vector<std::size_t>& channels, bool analyst = true)
    {
        if (analyst) {
            session.loginWithAllPermissions(L"admin");
        }
        auto experiment =
            TestSupport::ExperimentBuilder().channels(channels).chambers(2).dropletsPerChamber(300).build();
        experiment.setName(L"Exp");
        experiment.restoreRegulatoryData(LibElectronicRecords::RegulatoryData());
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        screen = std::make_unique<HistogramPlotsWidget>(&dataSet, nullptr);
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
    int navigationCount() const { return screen->zoningWidget()->findChild<PlotNavigationWidget*>()->pageCount(); }

    std::vector<std::wstring> pageEntries() const
    {
        std::vector<std::wstring> entries;
        for (const auto& entry : dataSet.experiment().auditTrail()) {
            if (entry.message.rfind(L"Histograms plot page", 0) == 0) {
                entries.push_back(entry.message);
            }
        }
        return entries;
    }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    std::unique_ptr<HistogramPlotsWidget> screen;
};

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

TEST_F(HistogramPlotsWidgetTest, WithSixChannelsANewPageShowsTheChannelsTheFirstPageLeaves)
{
    open({0, 1, 2, 3, 4, 5});
    screen->loadNewPlotSets({page(0, 1, 2)});
    click("add_page_btn");
    ASSERT_EQ(screen->pageCount(), 2);
    EXPECT_EQ(pageEntries(), std::vector<std::wstring>{
                                 L"Histograms plot page: new plot page added on page 2, total of pages is now: 2"});
    EXPECT_EQ(navigationPage(), 2);
    EXPECT_EQ(channelsOf(screen->pages()[1]), (std::vector<std::size_t>{3, 4, 5}));
    const auto axes = dataSet.axisParameters();
    for (const auto& [cell, entry] : screen->pages()[1]) {
        const auto axis = std::find_if(axes.begin(), axes.end(), [&](const auto& a) { return a.channel_id == entry.y_channel; });
        ASSERT_TRUE(entry.bounds);
        EXPECT_EQ(entry.bounds->x_min, 0.0);
        EXPECT_NEAR(entry.bounds->x_max, 65000.0, 1.0);
        EXPECT_EQ(entry.bounds->y_min, static_cast<double>(axis->minimum));
        EXPECT_EQ(entry.bounds->y_max, static_cast<double>(axis->maximum));
        EXPECT_TRUE(entry.scale_linear);
        EXPECT_EQ(screen->plot(cell)->yChannel(), entry.y_channel);
    }
    // Stored with the page change that followed the addition.
    EXPECT_EQ(dataSet.plotSets().histogramSets().size(), 2u);
}

TEST_F(HistogramPlotsWidgetTest, WithEveryChannelUsedANewPageCopiesEachHistogramsChannelAndView)
{
    open({0, 2, 4});
    screen->loadNewPlotSets({page(4, 0, 2, PlotBounds(100, 30000, 0, 900))});
    const auto before = screen->plot(topLeft)->axesBounds();
    click("add_page_btn");
    ASSERT_EQ(screen->pageCount(), 2);
    EXPECT_EQ(channelsOf(screen->pages()[1]), (std::vector<std::size_t>{4, 0, 2}));
    const auto& copied = screen->pages()[1].at(topLeft).bounds;
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, PlotBounds(before.xMin, before.xMax, before.yMin, before.yMax));
    EXPECT_EQ(*copied, PlotBounds(100, 30000, 0, 900));
}

TEST_F(HistogramPlotsWidgetTest, TwoChannelsGiveTheHistogramsTheFirstTheSecondAndTheFirstAgain)
{
    open({2, 4});
    EXPECT_EQ(screen->plot(topLeft)->yChannel(), 2u);
    EXPECT_EQ(screen->plot(topRight)->yChannel(), 4u);
    EXPECT_EQ(screen->plot(bottomLeft)->yChannel(), 2u);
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

TEST_F(HistogramPlotsWidgetTest, ARemovedPageIsAuditedWithThePageShownNowAndLeavesTheStoredListAtOnce)
{
    open({0, 1, 2, 3, 4, 5});
    const auto bounds = PlotBounds(0, 10, 0, 10);
    screen->loadNewPlotSets({page(0, 1, 2, bounds), page(3, 4, 5, bounds), page(5, 4, 3, bounds)});
    click("next_page_btn");
    ASSERT_EQ(navigationPage(), 2);
    click("delete_page_btn");
    EXPECT_EQ(pageEntries(), std::vector<std::wstring>{
                                 L"Histograms plot page: plot page removed on page 2, total of pages is now: 2"});
    ASSERT_EQ(screen->pageCount(), 2);
    EXPECT_EQ(channelsOf(screen->pages()[1]), (std::vector<std::size_t>{5, 4, 3}));
    EXPECT_EQ(screen->plot(topLeft)->yChannel(), 5u);
    ASSERT_EQ(dataSet.plotSets().histogramSets().size(), 2u);
    EXPECT_EQ(channelsOf(dataSet.plotSets().histogramSets()[1]), (std::vector<std::size_t>{5, 4, 3}));
}

TEST_F(HistogramPlotsWidgetTest, ARefusedAuditEntryIsShownAndKeepsThePages)
{
    open({0, 2, 4}, false);
    screen->loadNewPlotSets({page(0, 2, 4), page(4, 2, 0)});
    QStringList shown;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        QString text;
        for (auto* label : modal->findChildren<QLabel*>()) {
            text += label->text();
        }
        shown << text;
        modal->close();
    });
    click("add_page_btn");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Unable to write the audit trail entry: "))) << shown[0].toStdString();
    EXPECT_EQ(screen->pageCount(), 2);
    EXPECT_EQ(navigationPage(), 1);
    EXPECT_EQ(navigationCount(), 2);

    TestSupport::whenModalOpens([&](QWidget* modal) {
        shown << QString();
        modal->close();
    });
    click("delete_page_btn");
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(screen->pageCount(), 2);
    EXPECT_EQ(navigationCount(), 2);
    EXPECT_EQ(screen->plot(topLeft)->yChannel(), 0u);
    EXPECT_TRUE(pageEntries().empty());
}

TEST_F(HistogramPlotsWidgetTest, AMissingChannelHidesItsHistogramAndARefusedListKeepsTheStoredSets)
{
    open({0, 2, 4});
    screen->loadNewPlotSets({page(0, 2, 4, PlotBounds(0, 10, 0, 10))});
    dataSet.setPlotSets(std::vector<HistogramPage>{page(4, 2, 0, PlotBounds(0, 5, 0, 5))}, boost::none, boost::none);
    LogCapture log;
    // Channel 3 is not the experiment's: the data set refuses the completed list.
    screen->loadNewPlotSets({page(0, 3, 4)});
    EXPECT_TRUE(screen->isCellHidden(topRight));
    EXPECT_FALSE(screen->plot(topRight)->isVisible());
    EXPECT_FALSE(screen->isCellHidden(topLeft));
    EXPECT_EQ(log.count(L"[4] Vostra::Gui::HistogramPlotsWidget: "), 1u);
    ASSERT_EQ(dataSet.plotSets().histogramSets().size(), 1u);
    EXPECT_EQ(channelsOf(dataSet.plotSets().histogramSets()[0]), (std::vector<std::size_t>{4, 2, 0}));

    // An empty list keeps the pages held.
    screen->loadNewPlotSets({});
    ASSERT_EQ(screen->pageCount(), 1);
    EXPECT_EQ(channelsOf(screen->pages()[0]), (std::vector<std::size_t>{0, 3, 4}));
    EXPECT_EQ(navigationCount(), 1);
}

TEST_F(HistogramPlotsWidgetTest, AnEmptyListIntoAPageWithoutPagesMakesOneOfTheHistograms)
{
    open({0, 2, 4});
    screen->loadNewPlotSets({});
    ASSERT_EQ(screen->pageCount(), 1);
    EXPECT_EQ(channelsOf(screen->pages()[0]), (std::vector<std::size_t>{0, 2, 4}));
    EXPECT_EQ(*screen->pages()[0].at(topLeft).bounds, PlotBounds(0, 65535, 0, 65535));
    EXPECT_EQ(navigationCount(), 1);
}

class HistogramImagesTest : public HistogramPlotsWidgetTest {
protected:
    QStringList filesIn(const QString& folder) const
    {
        return QDir(directory.path() + "/" + folder).entryList(QDir::Files, QDir::Name);
    }
    QTemporaryDir directory;
};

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
