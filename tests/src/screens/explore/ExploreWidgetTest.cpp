// The explore screen's wiring: the chamber list, the population chooser, the three dot plots
// and the chamber image panel, each pick revealed on the image, the drawings that end one
// another, the exclusion right and what an exclusion redraws.

#include "screens/experiment/ExploreWidget.h"
#include "screens/explore/ChamberDisplay.h"
#include "screens/explore/DotplotPolygonTripletHolder.h"
#include "screens/explore/ExploreChamberDisplay.h"
#include "screens/widgets/PopulationCombo.h"

#include "../../visualization/chamberviews/ChamberViewTestSupport.h"

#include "datamodelsupport/ServiceSession.h"
#include "gui/experimentmvc/ChamberListWidget.h"
#include "gui/widgets/LeftMenu.h"
#include "guitestsupport/PlotMouse.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"
#include "visualization/dotplots/Dotplot2dWithZonesAndPolygon.h"
#include "visualization/dotplots/PolygonCreator2d.h"

#include <qwt_plot_curve.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvid::ZoneContainer_t;
using LibOrvidQt::Data::ExperimentDataSet;
using LibOrvidQt::ExperimentMvc::SortedIndex;
using TestSupport::leftClick;
using TestSupport::rightClick;
using Visualization::Dotplots::Dotplot2dWithZonesAndPolygon;

QPushButton* exploreButton(QWidget& widget, const QString& text)
{
    for (auto* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// The points the plot draws, over all its curves.
std::size_t plottedPoints(const QwtPlot& plot)
{
    std::size_t points = 0;
    for (const QwtPlotItem* item : plot.itemList(QwtPlotItem::Rtti_PlotCurve)) {
        points += static_cast<const QwtPlotCurve*>(item)->dataSize();
    }
    return points;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// The screen over the chamber views' experiment (64 x 64 chambers of five droplets in
// channels 0 and 1 with zone codes 1, 2, 3, 0, 1; a population of zone 1), its plots from 0
// to 10,000 on both axes, in a regulated session.
class ExploreScreen : public ::testing::Test {
protected:
    ExploreScreen()
    {
        LibOrvidQt::Data::registerDataSetMetaTypes();
        session.loginWithAllPermissions(L"admin");
        dataSet.setExperiment(ChamberViewTests::experiment(3));
    }

    void SetUp() override
    {
        screen = std::make_unique<ExploreWidget>(&dataSet);
        QList<LibOrvidQt::AxisParameter> axes;
        for (const std::size_t channel : {std::size_t(0), std::size_t(1)}) {
            axes.push_back({channel, QStringLiteral("Channel %1").arg(channel), QString(), 0, 10000});
        }
        screen->processNewChannelConfiguration(axes);
        screen->onAxisUpdated(axes);
        screen->checkPermissions();
        screen->resize(1800, 1500);
        screen->show();
        QApplication::processEvents();
        screen->setChamberSelection({SortedIndex(0)});
        QApplication::processEvents();
        plot().replot();
        ASSERT_FALSE(plot().zoneItems().empty());
    }

    ExploreChamberDisplay& display() { return *screen->display(); }
    Visualization::ChamberWidgets::ChamberWithPopulationWidget& image()
    {
        return *display().chamberDisplay()->chamberView();
    }
    // The plot of channels 0 and 1, the one shown over two channels.
    Dotplot2dWithZonesAndPolygon& plot()
    {
        return *qobject_cast<Dotplot2dWithZonesAndPolygon*>(display().triplet()->plots().front());
    }
    QComboBox& combo() { return *display().populationCombo()->findChild<QComboBox*>(); }
    void choosePopulation() { combo().setCurrentIndex(0); }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    ExperimentDataSet dataSet;
    std::unique_ptr<ExploreWidget> screen;
};

TEST_F(ExploreScreen, NamesLayoutAndTheChamberOfAPooledRow)
{
    EXPECT_EQ(screen->objectName(), QStringLiteral("ExploreWidget"));
    EXPECT_EQ(display().objectName(), QStringLiteral("ExploreChamberDisplay"));
    auto* list = screen->leftMenu()->chamberList();
    EXPECT_EQ(list->objectName(), QStringLiteral("ChamberListWidgetExploreWidget"));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_NE(screen->findChild<QScrollArea*>(), nullptr) << "the work area scrolls below its size";
    EXPECT_EQ(combo().currentIndex(), -1) << "the chooser selects nothing when filled";
    EXPECT_TRUE(image().shownChamber() == Index(0));
    EXPECT_TRUE(display().triplet()->plots()[0]->isVisible());
    EXPECT_FALSE(display().triplet()->plots()[1]->isVisible()) << "channel 2 is missing";

    // Chambers 1 and 2 pooled make one row, which shows chamber 1; only that row is selected.
    dataSet.createPooling({Index(1), Index(2)});
    int pooled = -1;
    for (int row = 0; row < 2; ++row) {
        if (dataSet.chambersOf({SortedIndex(row)}).size() == 2) {
            pooled = row;
        }
    }
    ASSERT_GE(pooled, 0);
    ASSERT_TRUE(dataSet.chambersOf({SortedIndex(pooled)}).front() == Index(1));
    const SortedIndex other(1 - pooled);
    int selected = 0;
    QObject::connect(screen->leftMenu(), &LeftMenu::currentSelectionChanged, [&selected] { ++selected; });
    screen->setChamberSelection({SortedIndex(pooled), other});
    EXPECT_TRUE(image().shownChamber() == Index(1));
    EXPECT_EQ(list->currentSelection(), (QList<SortedIndex>{SortedIndex(pooled)}));
    EXPECT_EQ(selected, 0) << "the shared selection is the shell's";
    screen->setChamberSelection({other, SortedIndex(pooled)});
    EXPECT_TRUE(image().shownChamber() == Index(0));
    screen->setChamberSelection({});
    EXPECT_FALSE(image().shownChamber());
}

TEST_F(ExploreScreen, AZonePickReplacesThePopulationOnTheImage)
{
    choosePopulation();
    EXPECT_EQ(image().numberOfAnnotations(), 2) << "droplets 0 and 4 of zone 1";
    EXPECT_EQ(plot().selectedZones(), ZoneContainer_t{1});

    leftClick(plot(), QPointF(1000, 1000)); // zone 0: droplet 3
    EXPECT_EQ(combo().currentIndex(), -1);
    EXPECT_EQ(plot().selectedZones(), ZoneContainer_t{0}) << "clearing the chooser keeps the pick";
    EXPECT_EQ(image().numberOfAnnotations(), 1);
}

TEST_F(ExploreScreen, APolygonRevealsItsDropletsUntilItIsRemoved)
{
    choosePopulation();
    // Around droplets 0 and 4, (8000, 1000) in channels 0 and 1.
    rightClick(plot(), QPointF(6000, 500), Qt::ControlModifier);
    rightClick(plot(), QPointF(9000, 500), Qt::ControlModifier);
    rightClick(plot(), QPointF(9000, 3000), Qt::ControlModifier);
    rightClick(plot(), QPointF(6000, 3000));
    ASSERT_NE(plot().polygon(), nullptr);
    EXPECT_EQ(combo().currentIndex(), -1);
    EXPECT_NE(plot().polygon(), nullptr) << "clearing the chooser keeps the polygon";
    EXPECT_EQ(image().numberOfAnnotations(), 2);

    rightClick(plot(), QPointF(2000, 8000)); // beside the polygon: removes it
    EXPECT_EQ(plot().polygon(), nullptr);
    EXPECT_EQ(image().numberOfAnnotations(), 0);
}

TEST_F(ExploreScreen, APopulationShowsItsZonesAndNoneClearsEverything)
{
    choosePopulation();
    for (auto* each : display().triplet()->plots()) {
        if (each->isVisible()) {
            EXPECT_EQ(each->selectedZones(), ZoneContainer_t{1});
        }
    }
    EXPECT_EQ(image().numberOfAnnotations(), 2);
    combo().setCurrentIndex(-1);
    for (auto* each : display().triplet()->plots()) {
        EXPECT_TRUE(each->selectedZones().empty());
    }
    EXPECT_EQ(image().numberOfAnnotations(), 0);
}

TEST_F(ExploreScreen, ADrawingOnOneSideEndsTheDrawingOnTheOther)
{
    // A polygon begun on the plot ends with a click on the image.
    rightClick(plot(), QPointF(1000, 1000), Qt::ControlModifier);
    rightClick(plot(), QPointF(5000, 1000), Qt::ControlModifier);
    ASSERT_TRUE(plot().ownPolygonCreator()->isCreatingPolygon());
    ChamberViewTests::clickAt(image(), {5, 60}, Qt::NoModifier, Qt::LeftButton);
    EXPECT_FALSE(plot().ownPolygonCreator()->isCreatingPolygon());
    EXPECT_EQ(plot().polygon(), nullptr);

    // An exclusion polygon begun on the image ends with a right click on the plot without polygon.
    ChamberViewTests::ctrlClickAt(image(), {5, 5});
    ChamberViewTests::ctrlClickAt(image(), {60, 5});
    ASSERT_TRUE(image().isDrawingExclusionPolygon());
    rightClick(plot(), QPointF(2000, 8000));
    EXPECT_FALSE(image().isDrawingExclusionPolygon());
    EXPECT_TRUE(image().drawnExclusionPolygons().empty());
}

TEST_F(ExploreScreen, WithoutTheRightToAnalyseOnlyExclusionIsDisabled)
{
    session.loginWithoutPermissions(L"reader");
    dataSet.setExperiment(ChamberViewTests::experiment(3));
    screen->checkPermissions();
    for (const char* text : {"Exclude", "Restore", "Exclude displayed population"}) {
        ASSERT_NE(exploreButton(display(), QString::fromLatin1(text)), nullptr) << text;
        EXPECT_FALSE(exploreButton(display(), QString::fromLatin1(text))->isEnabled()) << text;
    }
    EXPECT_TRUE(exploreButton(display(), QStringLiteral("Cancel"))->isEnabled());
    EXPECT_TRUE(display().populationCombo()->isEnabled());
    EXPECT_TRUE(plot().isEnabled());
    screen->setChamberSelection({SortedIndex(0)});
    choosePopulation();
    EXPECT_EQ(image().numberOfAnnotations(), 2) << "the chooser still reveals";

    session.loginWithAllPermissions(L"admin");
    dataSet.setExperiment(ChamberViewTests::experiment(3));
    screen->checkPermissions();
    EXPECT_TRUE(exploreButton(display(), QStringLiteral("Exclude"))->isEnabled());
}

TEST_F(ExploreScreen, AnExclusionRedrawsThePlotsAndTheListAndIsAnnounced)
{
    QTRY_COMPARE_WITH_TIMEOUT(plottedPoints(plot()), std::size_t(5), 5000);
    QSignalSpy changed(screen.get(), &ExploreWidget::exclusionChanged);
    PaintCounter listPaints(screen->leftMenu()->chamberList()->viewport());
    QApplication::processEvents();
    listPaints.paints = 0;

    choosePopulation();                           // a right click excludes a revealed droplet
    ChamberViewTests::clickAt(image(), {10, 10}); // droplet 0
    exploreButton(display(), QStringLiteral("Exclude"))->click();
    ASSERT_EQ(dataSet.exclusionPolygons(0).size(), 1u);
    EXPECT_EQ(changed.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(plottedPoints(plot()), std::size_t(4), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(listPaints.paints > 0, 5000);

    // An exclusion from the QC screen redraws the plots the same way.
    dataSet.setExlusionPolygons(Index(0), {});
    screen->onExclusionChanged();
    QTRY_COMPARE_WITH_TIMEOUT(plottedPoints(plot()), std::size_t(5), 5000);
    EXPECT_EQ(changed.count(), 1) << "only the screen's own exclusions are announced";
}

} // namespace
} // namespace Vostra::Gui
