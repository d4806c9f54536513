// The 2-D dot-plot page over a generated experiment: its plots and channel pairs, the pages
// driven by the navigation with their audit entries and their storage in the experiment, the
// population colouring, the population made from a new polygon, and the images of the export.

#include "screens/dotplots/Dotplot2dWidget.h"

#include "screens/plotexport/PlotExporter.h"
#include "screens/populations/PopulationAttributesPopup.h"
#include "screens/widgets/PlotNavigationWidget.h"
#include "screens/zoning/ZoningWidget.h"

#include "PlotSetPrinting.h"
#include "RecolouringSteps.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/Dotplot2dPages.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "experimentmvc/ColorEditor.h"
#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/PictureDifference.h"
#include "guitestsupport/PlotMouse.h"
#include "guitestsupport/StandInMainWindow.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/zoning/Zoning.h"
#include "zoningeditor/PlotItemPolygon.h"
#include "zoningeditor/PlotNavigator.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <qwt_plot_renderer.h>
#include <qwt_scale_widget.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::Dotplot2DPage;
using LibOrvidQt::Data::PlotBounds;
using LibOrvidQt::Data::PlotPosition;
using TestSupport::Dotplot2dPages::bottomLeft;
using TestSupport::Dotplot2dPages::entry;
using TestSupport::Dotplot2dPages::page;
using TestSupport::Dotplot2dPages::topLeft;
using TestSupport::Dotplot2dPages::topRight;
using Visualization::Dotplots::Dotplot2d;
namespace Zn = LibOrvidQt::Zoning;

// The list follows the iteration order of plots(), so a test comparing it checks which plot stands
// in which place as well as the channels. The fixture's page gives (0, 2), (4, 2), (0, 4) for top
// left, top right and bottom left.
std::vector<PlotPosition> channelPairs(const Dotplot2dWidget& screen)
{
    // PlotPosition holds x first, then y, so (0, 2) and (2, 0) are different pairs.
    std::vector<PlotPosition> pairs;
    for (const auto& [cell, plot] : screen.plots()) {
        pairs.push_back(PlotPosition{plot->xChannel(), plot->yChannel()});
    }
    return pairs;
}

// Three chambers of 300 droplets in an experiment with electronic records, the user holding
// every permission, so that the audit trail is kept.
std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> recordedDataSet(TestSupport::ServiceSession& session,
                                                                     const std::vector<std::size_t>& channels)
{
    session.loginWithAllPermissions(L"admin");
    // The experiment starts with 0 chambers of its own. The regulatory data passed here is what
    // gives it electronic records, which lastEntry() depends on.
    auto experiment = TestSupport::experimentWithChambers(channels, 0, LibElectronicRecords::RegulatoryData());
    // The builder gets the same channel list as the experiment, so the chambers and the experiment
    // agree on which channels exist.
    for (auto& chamber : TestSupport::ExperimentBuilder().channels(channels).chambers(3).dropletsPerChamber(300).buildChambers()) {
        // The chamber itself is moved out through its pointer, so the elements of the built list
        // are not to be used after this.
        experiment.addChamber(std::move(*chamber));
    }
    return TestSupport::dataSetOf(std::move(experiment));
}

// Gives each test a shown page over a fresh recorded experiment. The declaration order of the
// members matters: the data set is built with the session, and the exporter and the page hold
// pointers to the data set. Destruction runs in reverse, so the window goes before the exporter
// and the data set that its page points to.
class Dotplot2dWidgetTest : public ::testing::Test {
protected:
    // Derived fixtures pass their own channel list to test other layouts; the default leaves gaps
    // between the channel numbers, so a channel's number and its position in the list differ
    // (channel 4 is at position 2).
    explicit Dotplot2dWidgetTest(std::vector<std::size_t> channels = {0, 2, 4})
        : dataSet(recordedDataSet(session, channels)), exporter(dataSet.get())
    {
        // Qt can carry an argument through a queued call between threads only when its type is
        // registered. The export started from a worker thread needs this, as the page renders on
        // the GUI thread.
        LibOrvidQt::Data::registerDataSetMetaTypes();
        qRegisterMetaType<QwtPlotRenderer*>("QwtPlotRenderer*");
        window.placeAt(QRect(40, 40, 1400, 1000));
        screen = new Dotplot2dWidget(dataSet.get(), &exporter, &window);
        screen->resize(1400, 1000);
        window.show();
        // As the central screen does on loading: channels first, then the selection.
        screen->processNewChannelConfiguration(dataSet->axisParameters());
        // Chamber 0 stays the shown selection in the export tests, which export other chambers and
        // then check that it is still selected.
        screen->onChamberSelectionChanged({Index(0)});
        // Loading must not count as a change: with the flag cleared here, a test that finds the
        // data set modified knows its own steps did it.
        dataSet->setModified(false);
    }

    void loadPages(std::vector<Dotplot2DPage> pages) { screen->loadNewPlotSets(std::move(pages)); }
    PlotNavigationWidget* navigation() const { return screen->findChild<PlotNavigationWidget*>(); }
    // Buttons are looked up by object name. findChild gives null for an unknown name and the
    // result is used at once, so the name must be that of a button inside the navigation.
    void click(const char* button) const
    {
        navigation()->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    std::wstring lastEntry() const
    {
        // An experiment without entries gives an empty text, since back() must not be called on an
        // empty trail.
        const auto trail = dataSet->experiment().auditTrail();
        return trail.empty() ? std::wstring() : trail.back().message;
    }
    // This is the list kept in the experiment, while screen->pages() is the page's own. Tests
    // compare the two to see whether a change on the screen has been stored.
    std::vector<Dotplot2DPage> stored() const { return dataSet->plotSets().dotplot2DSets(); }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet;
    PlotExporter exporter;
    TestSupport::StandInMainWindow window;
    // Not owned by the fixture: the page is created with the window as its parent, and Qt deletes
    // children with their parent.
    Dotplot2dWidget* screen;
};

TEST_F(Dotplot2dWidgetTest, BuildsThreePlotsOfChannelPairsInTheFourColourMode)
{
    EXPECT_EQ(screen->objectName(), "Dotplot2dWidget");
    // A page that has had no channel configuration yet, and no exporter either, shows the starting
    // pairs.
    const Dotplot2dWidget fresh(dataSet.get(), nullptr);
    EXPECT_EQ(channelPairs(fresh), (std::vector<PlotPosition>{{0U, 1U}, {2U, 1U}, {0U, 2U}}));
    for (const auto& [cell, plot] : screen->plots()) {
        EXPECT_EQ(plot->colorMode(), LibOrvidQt::FourColors);
        EXPECT_TRUE(plot->isEditable());
    }
    // The export plot is separate from the three shown ones and must not appear on the screen.
    EXPECT_TRUE(screen->exportPlot()->isHidden());

    // The starting pairs act as positions in the channel list. With channels 0, 2, 4 the pair (0,
    // 1) becomes (0, 2), (2, 1) becomes (4, 2) and (0, 2) becomes (0, 4).
    EXPECT_EQ(channelPairs(*screen), (std::vector<PlotPosition>{{0U, 2U}, {4U, 2U}, {0U, 4U}}));
    EXPECT_EQ(screen->zoningWidget()->getCurrentColorMode(), LibOrvidQt::FourColors);
}

// With six channels the three plots have room to show each channel exactly once.
class SixChannelPage : public Dotplot2dWidgetTest {
protected:
    SixChannelPage() : Dotplot2dWidgetTest({0, 1, 2, 3, 4, 5}) {}
};

TEST_F(SixChannelPage, ANewChannelConfigurationPairsTheSixChannelsDisjointly)
{
    // The mode is moved away from four colours first; otherwise the last check would pass even if
    // a new configuration left the mode alone.
    screen->zoningWidget()->setColorMode(LibOrvidQt::TwoColors);
    screen->processNewChannelConfiguration(dataSet->axisParameters());
    // Each of the channels 0 to 5 occurs once: 0 and 5, 2 and 4, 3 and 1.
    EXPECT_EQ(channelPairs(*screen), (std::vector<PlotPosition>{{0U, 5U}, {2U, 4U}, {3U, 1U}}));
    EXPECT_EQ(screen->zoningWidget()->getCurrentColorMode(), LibOrvidQt::FourColors);
}

class TwoChannelPage : public Dotplot2dWidgetTest {
protected:
    TwoChannelPage() : Dotplot2dWidgetTest({0, 2}) {}
};

TEST_F(TwoChannelPage, PlotsOfChannelsTheExperimentLacksAreHidden)
{
    // The pairs (0, 1), (2, 1), (0, 2) stay; only the plots whose channels both exist show.
    EXPECT_TRUE(screen->plot(topLeft)->isHidden());
    // Channel 1 is missing from this experiment, which hides both upper plots; bottom left needs
    // only 0 and 2 and stays visible.
    EXPECT_TRUE(screen->plot(topRight)->isHidden());
    EXPECT_FALSE(screen->plot(bottomLeft)->isHidden());
    // Default pages made from the experiment's own channels may use only 0 and 2. Hidden plots are
    // passed over in the loop, as their channels need not exist.
    screen->loadNewPlotSets(LibOrvidQt::Data::makeDefaultPlotSets(dataSet->channelIds()).dotplot2DSets());
    for (const auto& [cell, plot] : screen->plots()) {
        if (!plot->isHidden()) {
            EXPECT_NE(plot->xChannel(), plot->yChannel());
            EXPECT_TRUE(plot->xChannel() == 0 || plot->xChannel() == 2);
            EXPECT_TRUE(plot->yChannel() == 0 || plot->yChannel() == 2);
        }
    }
}

// Checks the navigation, the page's own list, the stored list and the audit trail together. The
// navigation and the audit entries count pages from 1, while shownPageIndex() and the lists count
// from 0, so page 3 is index 2.
TEST_F(Dotplot2dWidgetTest, AddingAndRemovingPagesFollowTheNavigationWithTheirAuditEntries)
{
    loadPages({page(entry(0, 2), entry(4, 2), entry(0, 4)), page(entry(2, 0), entry(2, 4), entry(4, 0))});
    EXPECT_EQ(navigation()->pageCount(), 2);
    click("next_page_btn");
    EXPECT_EQ(screen->plot(topLeft)->xChannel(), 2u);
    // The zoom is made before the page is added and is not stored by hand. It must end up both on
    // page 2, where it was made, and on the new page, which starts as a copy of the shown one.
    screen->plot(topLeft)->applyBounds(100, 900, 200, 800);

    click("add_page_btn");
    EXPECT_EQ(navigation()->currentPage(), 3);
    EXPECT_EQ(screen->shownPageIndex(), 2u);
    EXPECT_EQ(lastEntry(), L"2D-Dotplot page: new plot page added on page 3, total of pages is now: 3");
    ASSERT_EQ(stored().size(), 3u);
    EXPECT_EQ(stored()[2].at(topLeft), entry(2, 0, PlotBounds(100, 900, 200, 800)));
    EXPECT_EQ(stored()[1].at(topLeft), entry(2, 0, PlotBounds(100, 900, 200, 800)));
    EXPECT_TRUE(dataSet->isModified());

    // Page 3 now differs from page 2 in its top right plot. After the deletion that plot must show
    // x channel 2 again, which proves that page 2 was reloaded and not left with the channels of
    // the deleted page.
    screen->plot(topRight)->setChannels(0, 2);
    screen->plot(topRight)->updateAxis(dataSet->axisParameters());
    click("delete_page_btn");
    EXPECT_EQ(navigation()->currentPage(), 2);
    EXPECT_EQ(navigation()->pageCount(), 2);
    // The entry names the page shown after the removal, page 2, and the new total.
    EXPECT_EQ(lastEntry(), L"2D-Dotplot page: plot page removed on page 2, total of pages is now: 2");
    EXPECT_EQ(screen->shownPageIndex(), 1u);
    EXPECT_EQ(screen->plot(topRight)->xChannel(), 2u);
    EXPECT_EQ(stored(), screen->pages());
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(Dotplot2dWidgetTest, ZoomsChannelsAndPageStepsReachTheExperiment)
{
    loadPages({page(entry(0, 2), entry(4, 2), entry(0, 4)), page(entry(2, 0), entry(2, 4), entry(4, 0))});
    auto* plot = screen->plot(bottomLeft);
    plot->applyBounds(10, 20, 30, 40);
    // A zoom reaches the experiment when the plot announces it. The signal is emitted by hand here
    // because applyBounds() is called directly instead of through a user's zoom.
    emit plot->plotSetShouldUpdate();
    EXPECT_EQ(stored()[0].at(bottomLeft).bounds, boost::make_optional(PlotBounds(10, 20, 30, 40)));

    click("next_page_btn");
    // No signal is emitted this time: stepping to another page must itself store the bounds of the
    // page being left.
    screen->plot(topRight)->applyBounds(1, 2, 3, 4);
    click("previous_page_btn");
    EXPECT_EQ(stored()[1].at(topRight).bounds, boost::make_optional(PlotBounds(1, 2, 3, 4)));
    EXPECT_EQ(stored()[0].at(bottomLeft).bounds, boost::make_optional(PlotBounds(10, 20, 30, 40)));

    // Another screen changes the experiment's list: the page reads it when shown again.
    std::vector<Dotplot2DPage> other{page(entry(4, 0), entry(4, 2), entry(2, 0))};
    // The list shrinks from two pages to one, so the page must also correct its page count when it
    // reads the list again.
    dataSet->setPlotSets(boost::none, boost::none, other);
    // Hiding and showing stands for the user leaving this screen and coming back, which is when
    // the page reads the experiment's list.
    screen->hide();
    screen->show();
    EXPECT_EQ(screen->pages(), other);
    EXPECT_EQ(screen->plot(topLeft)->xChannel(), 4u);
    EXPECT_EQ(navigation()->pageCount(), 1);
}

TEST_F(Dotplot2dWidgetTest, APageLoadedWhileTheScreenIsHiddenShowsWholeAxesOnceShown)
{
    // The analysis screen loads an experiment's pages while another of its screens is shown:
    // each plot's axes must then make room for their new titles and labels.
    screen->hide();
    loadPages({page(entry(2, 0, PlotBounds(0, 60000, 0, 60000)), entry(2, 4, PlotBounds(0, 60000, 0, 60000)),
                    entry(4, 0, PlotBounds(0, 60000, 0, 60000)))});
    screen->show();
    // Showing only posts the layout work; the axis sizes are final once the pending events have
    // run.
    QCoreApplication::processEvents();
    for (const auto& [cell, shown] : screen->plots()) {
        const auto* bottom = shown->axisWidget(QwtPlot::xBottom);
        const auto* left = shown->axisWidget(QwtPlot::yLeft);
        // dimForLength() gives the space Qwt needs across an axis of a given length for its ticks,
        // labels and title. For the bottom axis that is a height for its width, for the left axis
        // a width for its height. A smaller widget would cut off labels such as 60000.
        EXPECT_GE(bottom->height(), bottom->dimForLength(bottom->width(), bottom->font())) << cell[0] << "," << cell[1];
        EXPECT_GE(left->width(), left->dimForLength(left->height(), left->font())) << cell[0] << "," << cell[1];
    }
}

TEST_F(Dotplot2dWidgetTest, ASelectedPopulationColoursTheThreePlots)
{
    const auto index = dataSet->addPopulation();
    dataSet->experiment().population(index).color = QColor(10, 120, 200);
    // The signal is emitted in place of a user's choice in the zoning widget, so this checks the
    // page's connection to it and not the widget's own list.
    emit screen->zoningWidget()->populationSelectionChanged(index);
    for (const auto& [cell, plot] : screen->plots()) {
        EXPECT_EQ(plot->m_population_color, QColor(10, 120, 200));
        EXPECT_TRUE(plot->populationDisplay());
    }
    emit screen->zoningWidget()->populationSelectionChanged(boost::none);
    for (const auto& [cell, plot] : screen->plots()) {
        // Without a selection the plots go back to their default population colour, and not to the
        // colour of the population selected last.
        EXPECT_EQ(plot->m_population_color, QColor("#f78c3e"));
        EXPECT_FALSE(plot->populationDisplay());
    }
}

// Every step that recolours the kept dots (a colour-mode button, a selected population, another
// chamber) shows what Qwt draws for that step, not the layer of the step before, and a
// recolouring step changes the colours of the dots.
TEST_F(Dotplot2dWidgetTest, EveryColourModePopulationAndChamberRecoloursTheShownDots)
{
    RecolouringSteps::splitTheClusters(*dataSet, 3);
    const auto population = dataSet->addPopulation();
    // The positive droplets of any channel, in a colour of its own.
    dataSet->experiment().population(population).color = QColor(10, 120, 200);
    // Three channels give eight combinations of positive and negative, numbered 0 to 7. Leaving
    // out 0, where all are negative, leaves the seven zones listed.
    dataSet->experiment().population(population).zones = {1, 2, 3, 4, 5, 6, 7};
    auto* zoning = screen->zoningWidget();
    // The colour buttons of this page sit in the zoning widget and not in the navigation, so
    // click() would not find them.
    const auto button = [zoning](const char* name) { return zoning->findChild<QPushButton*>(QString::fromLatin1(name)); };
    // The order matters: population mode is entered before a population is selected, and each step
    // must differ in colour from the one before. The false on the last step marks it as one that
    // need not change the colours, since another chamber brings other dots.
    const std::vector<RecolouringSteps::Step> steps{
        {"four colours", [&] { button("four_colors_btn")->click(); }},
        {"eight colours", [&] { button("true_colors_btn")->click(); }},
        {"population mode", [&] { button("population_selection")->click(); }},
        {"a selected population", [&] { dataSet->populationModel()->selectionChangedInSomeView(population); }},
        {"no population", [&] { dataSet->populationModel()->selectionChangedInSomeView(boost::none); }},
        {"four colours again", [&] { button("four_colors_btn")->click(); }},
        {"another chamber", [&] { screen->onChamberSelectionChanged({Index(1)}); }, false},
    };
    RecolouringSteps::checkSteps(*screen->plot(topLeft), steps);
}

// A polygon zoning with two zones, the second one just drawn.
class PolygonPage : public Dotplot2dWidgetTest {
protected:
    PolygonPage()
    {
        // The zones come first and the population after them. "Taken" then has index 0, so a
        // population made from a new polygon gets index 1.
        addTwoZones();
        const auto existing = dataSet->addPopulation();
        dataSet->experiment().population(existing).name = QStringLiteral("Taken");
        // Lets the zoning widget catch up with the changed data before its check box is looked up.
        QApplication::processEvents();
        autocreation = screen->zoningWidget()->findChild<QCheckBox*>();
    }

    // Starts again from an empty polygon zoning, so it can be called repeatedly. Afterwards
    // `first` is zone 0 and `second` is zone 1, whatever was there before.
    void addTwoZones()
    {
        dataSet->resetZoning(Zn::Polygons(dataSet->channelIds(), 3, true));
        dataSet->addPolygonZone(0, 2, first);
        dataSet->addPolygonZone(0, 2, second);
    }

    QPushButton* polygonPanelButton(const QString& text) const
    {
        // The text alone may not pick out one button, so the button must also be visible within
        // the page. The result is null when no button fits.
        for (auto* button : screen->zoningWidget()->findChildren<QPushButton*>()) {
            if (button->text() == text && button->isVisibleTo(screen)) {
                return button;
            }
        }
        return nullptr;
    }

    // Emits the plot's signal and runs `onPopUp` on the pop-up it opens.
    void drawPolygon(std::function<void(Populations::PopulationAttributesPopup*)> onPopUp)
    {
        // The watcher is set before the signal is emitted, because a modal pop-up may hold the
        // emit until it closes and `onPopUp` is what closes it. The wait limit of 2500 is longer
        // than the watcher's 2000, so that its callback does not touch `opened` after this
        // function has returned.
        bool opened = false;
        TestSupport::whenModalOpens(
            [&](QWidget* modal) {
                opened = true;
                onPopUp(qobject_cast<Populations::PopulationAttributesPopup*>(modal));
            },
            2000, [] {});
        emit screen->plot(topLeft)->newPolygonCreated();
        TestSupport::waitUntil([&] { return opened; }, 2500);
    }

    const QPolygonF first = QPolygonF({{0, 0}, {5000, 0}, {5000, 5000}});
    // Lies wholly beyond the first triangle, which ends at 5000 on both axes, so the two zones do
    // not overlap.
    const QPolygonF second = QPolygonF({{6000, 6000}, {9000, 6000}, {9000, 9000}});
    QCheckBox* autocreation;
};

TEST_F(PolygonPage, WithAutomaticCreationOffANewPolygonOpensNothing)
{
    ASSERT_NE(autocreation, nullptr);
    autocreation->setChecked(false);
    bool opened = false;
    // An unexpected pop-up is closed at once, so that it fails the test and does not block it.
    TestSupport::whenModalOpens([&](QWidget* modal) { opened = true; modal->close(); }, 300, [] {});
    emit screen->plot(topLeft)->newPolygonCreated();
    // Waits longer than the watcher's 300, so a pop-up that opens late is still noticed.
    QTest::qWait(500);
    EXPECT_FALSE(opened);
    // The one population is "Taken" from the fixture.
    EXPECT_EQ(dataSet->populationCount(), 1u);
}

TEST_F(PolygonPage, OkAddsThePopulationOfTheNewZoneWithItsAuditEntry)
{
    ASSERT_TRUE(autocreation->isChecked());
    QString shownName;
    QColor shownColour;
    drawPolygon([&](Populations::PopulationAttributesPopup* popup) {
        ASSERT_NE(popup, nullptr);
        // The proposed name and colour are copied before the name is changed, and checked after
        // the pop-up has closed.
        shownName = popup->nameField()->text();
        shownColour = popup->colorEditor()->color();
        popup->nameField()->setText(QStringLiteral("Doubles"));
        popup->okButton()->click();
    });
    EXPECT_EQ(shownName, "New Population");
    EXPECT_EQ(shownColour, QColor(179, 124, 78, 255));
    ASSERT_EQ(dataSet->populationCount(), 2u);
    const auto& added = dataSet->population(LibOrvidQt::Population::Index(1));
    EXPECT_EQ(added.name, "Doubles");
    EXPECT_EQ(added.color, QColor(179, 124, 78, 255));
    // The population covers the zone drawn last, `second`, which has index 1.
    EXPECT_EQ(added.zones, std::vector<std::size_t>{1});
    // The minus sign is the list mark in front of zone 1, not part of the number.
    EXPECT_EQ(lastEntry(), L"New population created: Doubles with zones:\n\t-1");
}

TEST_F(PolygonPage, ATakenNameKeepsThePopUpOpenAndClosingChangesNothing)
{
    // The count is taken before the pop-up opens, so that a refused name can be shown to leave no
    // entry behind.
    const auto entries = dataSet->experiment().auditTrail().size();
    QString error;
    bool stillOpen = false;
    drawPolygon([&](Populations::PopulationAttributesPopup* popup) {
        popup->nameField()->setText(QStringLiteral("Taken"));
        // The watcher for the error message must be in place before OK is clicked: the message is
        // modal too, and the click returns only once it is closed.
        TestSupport::whenModalOpens([&](QWidget* message) {
            for (auto* label : message->findChildren<QLabel*>()) {
                error += label->text();
            }
            message->close();
        });
        popup->okButton()->click();
        // Read after the message has gone and before the pop-up is closed below, so it tells
        // whether the refused OK left the pop-up open.
        stillOpen = popup->isVisible();
        // A name that differs only in letter case is another name; the user closes anyway.
        popup->nameField()->setText(QStringLiteral("taken"));
        popup->close();
    });
    EXPECT_TRUE(error.contains("This population name already exists."));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dataSet->populationCount(), 1u);
    EXPECT_EQ(dataSet->experiment().auditTrail().size(), entries);
}

// The user removes the first polygon and draws a new one before applying: the new zone is in
// force at once, the removal stays pending, and Apply or Cancel settles it.
TEST_F(PolygonPage, ANewPolygonBesideAPendingRemovalLeavesTheRemovalToApplyOrCancel)
{
    const QVector<QPointF> square{{1000, 6000}, {3000, 6000}, {3000, 8000}, {1000, 8000}};
    // Corners made by mouse clicks pass through whole pixels, so they come back close to the
    // intended coordinates but not equal; 40 axis units are allowed. The size is compared first,
    // which keeps the loop from reading past the end of the stored polygon.
    const auto near = [](const QPolygonF& stored, const QVector<QPointF>& clicked) {
        bool same = stored.size() == clicked.size();
        for (int i = 0; same && i < clicked.size(); ++i) {
            same = std::abs(stored[i].x() - clicked[i].x()) < 40 && std::abs(stored[i].y() - clicked[i].y()) < 40;
        }
        return same;
    };
    // boost::get throws if the zoning is of another kind, so a wrong kind ends the test at this
    // point.
    const auto zoningOf = [](const Zn::Zoning& zoning) -> const Zn::Polygons& { return boost::get<Zn::Polygons>(zoning); };
    ASSERT_TRUE(autocreation->isChecked());
    // The click goes near the left end, where the box is drawn. The middle of a wide check box can
    // lie beyond its label, where a click does nothing. Automatic creation is switched off so that
    // the new polygon opens no pop-up during the test.
    QTest::mouseClick(autocreation, Qt::LeftButton, Qt::NoModifier, QPoint(8, autocreation->height() / 2));
    ASSERT_FALSE(autocreation->isChecked());
    Dotplot2d& plot = *screen->plot(topLeft);
    // The zones are drawn on the pair (0, 2), so the clicks below have a meaning only if this plot
    // shows that pair.
    ASSERT_EQ(std::make_pair(plot.xChannel(), plot.yChannel()), std::make_pair(std::size_t{0}, std::size_t{2}));

    for (const QString& ending : {QStringLiteral("Apply"), QStringLiteral("Cancel")}) {
        SCOPED_TRACE(ending.toStdString());
        // Both endings start from the same two zones, since the first pass leaves a changed zoning
        // behind.
        addTwoZones();
        QApplication::processEvents();
        // The right edge of `first` runs from (5000, 0) to (5000, 5000), and this is its middle.
        TestSupport::leftClick(plot, QPointF(5000, 2500)); // on an edge
        ASSERT_EQ(plot.selectedItems().size(), 1);
        QTest::mouseClick(polygonPanelButton(QStringLiteral("Remove")), Qt::LeftButton);
        EXPECT_EQ(lastEntry(), L"Delete polygon #0");
        // Three right clicks with Ctrl set corners; the fourth, without Ctrl, sets the last corner
        // and closes the polygon.
        for (int i = 0; i < 3; ++i) {
            TestSupport::rightClick(plot, square[i], Qt::ControlModifier);
        }
        TestSupport::rightClick(plot, square[3]);
        QApplication::processEvents();

        const auto& temporary = zoningOf(dataSet->experiment().temporaryZoning());
        const auto& current = zoningOf(dataSet->experiment().zoning());
        // Both zonings keep three places: 0 for `first`, 1 for `second`, 2 for the new square. The
        // removed zone stays in the temporary zoning as an undefined one, so the numbers of the
        // others do not shift while the removal is pending.
        ASSERT_EQ(temporary.channelPairCount(), 3u);
        ASSERT_EQ(current.channelPairCount(), 3u);
        EXPECT_FALSE(temporary.isZoneDefined(0));
        EXPECT_TRUE(current.isZoneDefined(0)) << "the removal is not applied yet";
        EXPECT_EQ(current.polygon(0, 0, Zn::ChannelPair(0, 2)), first);
        EXPECT_TRUE(near(temporary.polygon(2, 0, Zn::ChannelPair(0, 2)), square));
        // The new polygon must be the same in both zonings; only zone 0 may differ between them.
        EXPECT_EQ(current.polygon(2, 1, Zn::ChannelPair(0, 2)), temporary.polygon(2, 1, Zn::ChannelPair(0, 2)));
        ASSERT_EQ(plot.polygonItems().size(), 3u);
        EXPECT_TRUE(plot.polygonItems().at(0)->vertices().isEmpty()) << "removed, shown by its outline in force";
        EXPECT_TRUE(near(QPolygonF(plot.polygonItems().at(2)->vertices().toVector()), square));
        EXPECT_TRUE(polygonPanelButton(QStringLiteral("Apply"))->isEnabled());
        EXPECT_TRUE(polygonPanelButton(QStringLiteral("Cancel"))->isEnabled());

        QTest::mouseClick(polygonPanelButton(ending), Qt::LeftButton);
        QApplication::processEvents();
        // Either ending leaves nothing pending, which is also why both buttons are disabled again.
        EXPECT_TRUE(Zn::equals(dataSet->experiment().temporaryZoning(), dataSet->experiment().zoning()));
        EXPECT_FALSE(polygonPanelButton(QStringLiteral("Apply"))->isEnabled());
        EXPECT_FALSE(polygonPanelButton(QStringLiteral("Cancel"))->isEnabled());
        const auto& settled = zoningOf(dataSet->experiment().zoning());
        // Applying closes the gap left by zone 0: `second` moves from 1 to 0 and the square from 2
        // to 1.
        if (ending == QStringLiteral("Apply")) {
            ASSERT_EQ(settled.channelPairCount(), 2u);
            EXPECT_EQ(settled.polygon(0, 2, Zn::ChannelPair(0, 2)), second);
            EXPECT_TRUE(near(settled.polygon(1, 2, Zn::ChannelPair(0, 2)), square));
        } else {
            // Cancelling brings back `first` as zone 0 and keeps the square as zone 2, because the
            // square was already in force and was not part of the pending change.
            ASSERT_EQ(settled.channelPairCount(), 3u);
            EXPECT_EQ(settled.polygon(0, 2, Zn::ChannelPair(0, 2)), first);
            EXPECT_TRUE(near(settled.polygon(2, 2, Zn::ChannelPair(0, 2)), square));
        }
        EXPECT_EQ(plot.polygonItems().size(), settled.channelPairCount());
    }
}

class ExportTest : public Dotplot2dWidgetTest {
protected:
    // Three pages of three plots; page 3 repeats two of page 1's pairs.
    ExportTest()
    {
        // The nine plots hold six different pairs: three on page 1, three on page 2, and none that
        // is new on page 3. An export therefore writes six images.
        loadPages({page(entry(0, 2), entry(4, 2), entry(0, 4)), page(entry(2, 0), entry(2, 4), entry(4, 0)),
                   page(entry(0, 2, PlotBounds(0, 5000, 0, 5000)), entry(4, 2), entry(4, 2))});
        // The screen is put into a state unlike the one it starts in (page 2, two colours, one
        // heatmap), so that an export which fails to restore it is noticed.
        click("next_page_btn");
        screen->zoningWidget()->setColorMode(LibOrvidQt::TwoColors);
        screen->setColorMode(LibOrvidQt::TwoColors);
        screen->plot(topRight)->updateHeatmapSettings({true, 4});
    }

    QStringList imagesIn(const QString& folder) const
    {
        return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    }

    // Exports chamber 1 while the page shows chamber 0, so a selection that leaks from the export
    // to the shown plots can be seen.
    bool exportTo(const QString& prefix, const QString& folder)
    {
        return screen->exportTwoD(&renderer, {Index(1)}, prefix, folder);
    }

    QwtPlotRenderer renderer;
    QTemporaryDir temporary;
};

TEST_F(ExportTest, WritesEachPageAndPlotOnceByNameAndLeavesTheScreenAsItWas)
{
    const auto before = screen->pages();
    ASSERT_TRUE(exportTo(QStringLiteral("Run_C1-A2"), temporary.path()));
    // File names count channels from 1: the pair (0, 2) gives Channel1_Channel3. The list is
    // sorted by name, so it does not show the order of writing.
    EXPECT_EQ(imagesIn(temporary.path()),
              (QStringList{"Run_C1-A2_Channel1_Channel3.png", "Run_C1-A2_Channel1_Channel5.png",
                           "Run_C1-A2_Channel3_Channel1.png", "Run_C1-A2_Channel3_Channel5.png",
                           "Run_C1-A2_Channel5_Channel1.png", "Run_C1-A2_Channel5_Channel3.png"}));
    const QImage image(temporary.filePath("Run_C1-A2_Channel1_Channel3.png"));
    // This is 150 by 100 mm at 150 dots per inch: 150 / 25.4 * 150 is about 886, and 100 / 25.4 *
    // 150 about 591.
    EXPECT_EQ(image.size(), QSize(886, 591));

    EXPECT_EQ(screen->shownPageIndex(), 1u);
    EXPECT_EQ(screen->plot(topLeft)->xChannel(), 2u);
    EXPECT_EQ(screen->pages(), before);
    for (const auto& [cell, plot] : screen->plots()) {
        EXPECT_EQ(plot->colorMode(), LibOrvidQt::TwoColors);
        EXPECT_EQ(plot->selection(), std::vector<Index>{Index(0)});
    }
    EXPECT_TRUE(screen->plot(topRight)->heatmapSettings()->shown);
    EXPECT_EQ(screen->plot(topRight)->heatmapSettings()->scale, 4u);
    EXPECT_FALSE(screen->plot(topLeft)->heatmapSettings()->shown);
}

// The page composites its dots instead of drawing each symbol under the scaled painter: the
// picture is the renderer's own, up to where single dots fall within a pixel.
TEST_F(ExportTest, AnImageIsTheRenderersPictureOfThePlot)
{
    // Replaces the fixture's three pages by one with a single plot, so one image is written, with
    // fixed bounds that the reference plot can repeat.
    loadPages({{{topLeft, entry(0, 4, PlotBounds(0, 9000, 0, 9000))}}});
    ASSERT_TRUE(exportTo(QStringLiteral("Fast"), temporary.path()));
    const QImage fast = QImage(temporary.filePath("Fast_Channel1_Channel5.png")).convertToFormat(QImage::Format_RGB32);

    // Hidden beside the export plot, so that it is styled alike.
    Dotplot2d reference(dataSet.get(), 0, 4, screen, true, true);
    reference.hide();
    // Qt applies style and font to a widget when it is first shown. This plot never is, so it must
    // be polished by hand to look like the export plot.
    reference.ensurePolished();
    // The image is expected in four colours, although the fixture has set the page to two.
    reference.setColorMode(LibOrvidQt::FourColors);
    reference.onChamberSelectionChanged({Index(1)});
    // The parameters are taken by position in the channel list 0, 2, 4, so [2] belongs to channel
    // 4.
    reference.updateAxis({dataSet->axisParameters()[0], dataSet->axisParameters()[2]});
    reference.setAxisScale(QwtPlot::xBottom, 0, 9000);
    reference.setAxisScale(QwtPlot::yLeft, 0, 9000);
    // The titles are copied from the export plot, so that a difference in wording does not count
    // as a difference in drawing.
    reference.setAxisTitle(QwtPlot::xBottom, screen->exportPlot()->axisTitle(QwtPlot::xBottom));
    reference.setAxisTitle(QwtPlot::yLeft, screen->exportPlot()->axisTitle(QwtPlot::yLeft));
    reference.redraw();
    const QString path = temporary.filePath("Reference.png");
    renderer.renderDocument(&reference, path, QSizeF(150, 100), 150);
    const QImage slow = QImage(path).convertToFormat(QImage::Format_RGB32);
    // The pictures are compared pixel by pixel, which needs equal sizes; both were also converted
    // to the same pixel format.
    ASSERT_EQ(fast.size(), slow.size());

    const auto difference = TestSupport::pictureDifference(fast, slow);
    // The average bound allows slight shifts of dots everywhere, while the second bound, half a
    // percent, limits how much of the picture may differ strongly.
    EXPECT_LT(difference.mean, 1.0);
    EXPECT_LT(difference.strongShare, 0.005);
}

TEST_F(ExportTest, TheWriterFillsItsFolderFromTheGuiThreadOrAWorker)
{
    const QString directory = temporary.path() + QDir::separator();
    const QString folder = directory + QStringLiteral("Dotplot2D");
    EXPECT_EQ(exporter.exportPlots({Index(0)}, temporary.path(), 0), std::set<QString>{folder});
    EXPECT_EQ(imagesIn(folder).size(), 6);
    EXPECT_TRUE(imagesIn(folder).first().startsWith(QStringLiteral("Test_C1-A1_S1_Channel")));

    // The folder exists now; from a worker the page renders on the GUI thread meanwhile.
    std::set<QString> fromWorker;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        fromWorker = exporter.exportPlots({Index(2)}, temporary.path(), 0);
        done = true;
    });
    // The GUI thread must keep handling events while the worker runs, because the rendering is
    // handed to it; joining at once would leave both threads waiting for each other.
    const bool answered = TestSupport::waitUntil([&] { return done.load(); }, 20000);
    // Joined before the assertion, since a failed ASSERT returns from the test and destroying a
    // thread that has not been joined ends the program. After the join `fromWorker` can be read
    // without a race.
    worker.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(fromWorker, std::set<QString>{folder});
    // Chamber 2 adds six names of its own beside the six of chamber 0, so nothing is overwritten.
    EXPECT_EQ(imagesIn(folder).size(), 12);
}

TEST_F(ExportTest, ABadPrefixOrAnImageThatCannotBeReplacedFailsTheExport)
{
    // "?" never reaches a file name.
    EXPECT_FALSE(exportTo(QStringLiteral("Run?"), temporary.path()));
    EXPECT_TRUE(imagesIn(temporary.path()).isEmpty());

    // Shared by the two cases below. The message ends with the prefix of the image names and not
    // with a full file name.
    const auto expectFailure = [&] {
        try {
            exporter.exportPlots({Index(0)}, temporary.path(), 0);
            ADD_FAILURE() << "the export did not fail";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "An image has failed to be saved into the Temp directory. Possible wrong "
                                       "file name format.\nCurrent file name: 'Test_C1-A1_S1'");
        }
    };
    // An old entry of an image's name that cannot be removed is no success.
    const QString folder = temporary.filePath(QStringLiteral("Dotplot2D"));
    const QString blocking = folder + QStringLiteral("/Test_C1-A1_S1_Channel5_Channel1.png");
    // A folder takes the place of one image. The entry inside it matters, since an empty folder
    // could be removed more easily. This also creates the export folder itself.
    ASSERT_TRUE(QDir().mkpath(blocking + QStringLiteral("/kept")));
    expectFailure();
    // The obstacle is cleared, so that it cannot be the cause of a failure in the next case.
    ASSERT_TRUE(QDir(blocking).removeRecursively());

    // A read-only folder holding an old image.
    QFile old(folder + QStringLiteral("/Test_C1-A1_S1_Channel1_Channel3.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();
    // The execute permission stays, because on Unix the entries of a folder cannot be reached
    // without it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool stillWritable = QFile(old.fileName()).open(QIODevice::Append);
    if (!stillWritable) {
        expectFailure();
    }
    // Restored before the test can end by skipping, so that the temporary directory can delete its
    // contents.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (stillWritable) {
        GTEST_SKIP() << "a read-only folder stays writable for this user";
    }
}

} // namespace
} // namespace Vostra::Gui
