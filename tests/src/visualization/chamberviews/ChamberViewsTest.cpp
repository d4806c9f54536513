// The chamber image views: marks per kind and chip, exclusion gestures on the image, apply,
// clear and reset against the experiment, population discs, help and image names.

#include "ChamberViewTestSupport.h"

#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"

#include "datamodelsupport/ServiceSession.h"
#include "gui/helpers/DialogDirectory.h"
#include "gui/helpers/FileDialogs.h"
#include "gui/pickmodes/ActionStateManager.h"
#include "guitestsupport/ModalWatcher.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "testsupport/LogCapture.h"

#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace Vostra::ChamberViewTests {
namespace {

using Gui::Visualization::ChamberWidgets::ChamberWithAnnotationsWidget;
using Gui::Visualization::ChamberWidgets::ChamberWithPopulationWidget;
using LibOrvid::Index;
using LibOrvid::Analysis::ChipType;

std::vector<std::pair<int, int>> shapesOfKind(const AbstractChamberVisualizationWidgetWithPixmap& view, int kind)
{
    std::vector<std::pair<int, int>> result; // (x, size)
    for (const DrawableShape& shape : marksOf(view).shapes()) {
        if (shape.kind == kind) {
            result.emplace_back(static_cast<int>(shape.centre.x()), shape.size);
        }
    }
    return result;
}

class ChamberViews : public ::testing::Test {
protected:
    ChamberViews() { LibOrvidQt::Data::registerDataSetMetaTypes(); }

    void load(LibOrvidQt::Data::ExperimentContent&& content) { dataSet.setExperiment(std::move(content)); }

    template <class View> void show(View& view, const QList<Index>& chambers = {Index(0)})
    {
        view.resize(240, 240);
        view.show();
        view.onChamberSelectionChanged(chambers);
    }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::research();
    ExperimentDataSet dataSet;
};

TEST_F(ChamberViews, MarksFollowTheTogglesAndThePopulation)
{
    load(experiment());
    ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
    show(view);
    EXPECT_EQ(view.numberOfAnnotations(), 7) << "five droplets and two artefacts";
    int invoked = -1;
    QMetaObject::invokeMethod(&view, "numberOfAnnotations", Q_RETURN_ARG(int, invoked));
    EXPECT_EQ(invoked, 7);

    view.displayPopulation(LibOrvidQt::Population::Index(0));
    EXPECT_EQ(shapesOfKind(view, DrawableShape::Circle), (std::vector<std::pair<int, int>>{{10, 7}, {30, 7}}))
        << "droplets 0 and 4 are in zone 1";
    view.toggleArtefactDisplay(0);
    EXPECT_EQ(view.numberOfAnnotations(), 7);
    view.toggleAnalyzedDropletDisplay(0);
    EXPECT_EQ(view.numberOfAnnotations(), 2);
    view.toggleShowAllAnnotations(0);
    EXPECT_EQ(view.numberOfAnnotations(), 0);
    view.toggleShowAllAnnotations(2);
    EXPECT_EQ(view.numberOfAnnotations(), 9);

    view.displayPopulation(boost::none);
    EXPECT_EQ(view.numberOfAnnotations(), 7) << "the circles go at once";
    view.togglePositiveDropletDisplay(0);
    view.displayPopulation(LibOrvidQt::Population::Index(0));
    view.togglePositiveDropletDisplay(2);
    EXPECT_EQ(view.numberOfAnnotations(), 9) << "the population was kept while hidden";

    const QPen green = marksOf(view).shapes().front().pen;
    EXPECT_EQ(green.color(), QColor(Qt::green));
    EXPECT_EQ(green.widthF(), 0.5);
    EXPECT_EQ(green.capStyle(), Qt::SquareCap);
    EXPECT_EQ(green.joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(marksOf(view).shapes().back().pen.color(), QColor(Qt::red)) << "artefacts last";
}

TEST_F(ChamberViews, MarkSizesFollowTheChipType)
{
    const struct {
        ChipType chip;
        int crossHalfWidth;
        int radius;
    } cases[] = {{ChipType::Morvanth, 5, 7}, {ChipType::Ilvo, 3, 4}, {ChipType::Tesk, 3, 4}};
    for (const auto& c : cases) {
        load(experiment(1, c.chip));
        ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
        show(view);
        view.displayPopulation(LibOrvidQt::Population::Index(0));
        for (const DrawableShape& shape : marksOf(view).shapes()) {
            EXPECT_EQ(shape.size, shape.kind == DrawableShape::Cross ? c.crossHalfWidth : c.radius)
                << static_cast<int>(c.chip);
        }
    }
}

TEST_F(ChamberViews, NoChamberShowsABlankImageAndTakesNoGesture)
{
    load(experiment());
    ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
    show(view);
    view.onChamberSelectionChanged({});
    EXPECT_FALSE(view.shownChamber());
    EXPECT_EQ(view.numberOfAnnotations(), 0);
    ctrlClickAt(view, {5, 5});
    clickAt(view, {10, 10});
    EXPECT_FALSE(view.isDrawingExclusionPolygon());
    EXPECT_EQ(polygonItemsOf(view), 0);
    EXPECT_EQ(view.grab().toImage().pixelColor(120, 120), view.grab().toImage().pixelColor(2, 120)) << "no picture";

    view.onChamberSelectionChanged({Index(1), Index(0)});
    EXPECT_TRUE(view.shownChamber() == Index(1)) << "only the first chamber of a selection";
    EXPECT_EQ(view.numberOfAnnotations(), 7);
}

TEST_F(ChamberViews, AReadOnlyViewShowsNoStoredPolygonAndIgnoresRightClicks)
{
    load(experiment(1, ChipType::Morvanth, {TestSupport::squarePolygon(0, 0, 20, 20)}));
    ChamberWithAnnotationsWidget editable(&dataSet, false, nullptr);
    show(editable);
    EXPECT_EQ(polygonItemsOf(editable), 1);

    ChamberWithAnnotationsWidget readOnly(&dataSet, true, nullptr);
    show(readOnly);
    EXPECT_EQ(polygonItemsOf(readOnly), 0);
    EXPECT_EQ(readOnly.numberOfAnnotations(), 6) << "droplet 0 lies in the stored square";
    clickAt(readOnly, {30, 10});
    ctrlClickAt(readOnly, {40, 40});
    readOnly.onApplyExclusions();
    readOnly.onResetExclusions();
    EXPECT_EQ(polygonItemsOf(readOnly), 0);
    EXPECT_FALSE(readOnly.isDrawingExclusionPolygon());
    EXPECT_EQ(dataSet.exclusionPolygons(0).size(), 1u) << "nothing written";
}

TEST_F(ChamberViews, GesturesOnTheImage)
{
    load(experiment());
    ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
    show(view);
    QSignalSpy clicked(&view, &AbstractChamberVisualizationWidgetWithPixmap::clicked);

    // Two vertices: nothing is created.
    ctrlClickAt(view, {5, 20});
    EXPECT_EQ(lineItemsOf(view), 1);
    clickAt(view, {25, 20});
    EXPECT_EQ(lineItemsOf(view), 0);
    EXPECT_EQ(polygonItemsOf(view), 0);

    // Escape ends a drawing and keeps the finished polygons.
    ctrlClickAt(view, {2, 2});
    ctrlClickAt(view, {20, 2});
    clickAt(view, {20, 20});
    ctrlClickAt(view, {40, 30});
    ctrlClickAt(view, {60, 30});
    pressEscape(view);
    EXPECT_FALSE(view.isDrawingExclusionPolygon());
    EXPECT_EQ(lineItemsOf(view), 0);
    EXPECT_EQ(polygonItemsOf(view), 1);
    pressEscape(view); // nothing being drawn: nothing happens
    EXPECT_EQ(polygonItemsOf(view), 1);

    // A click on a droplet mark adds its octagon, a click inside it removes it.
    clickAt(view, {31, 41});
    ASSERT_EQ(view.drawnExclusionPolygons().size(), 2u);
    clickAt(view, {28, 38});
    EXPECT_EQ(view.drawnExclusionPolygons().size(), 1u);
    EXPECT_EQ(clicked.count(), 9) << "every press";

    // The left button pans and never draws.
    clickAt(view, {50, 10}, Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(view.drawnExclusionPolygons().size(), 1u);
}

TEST_F(ChamberViews, ApplyClearAndResetGoThroughTheExperiment)
{
    auto regulated = TestSupport::ServiceSession::regulated();
    regulated.loginWithAllPermissions(L"admin");
    load(experiment());
    ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
    show(view);
    QSignalSpy changed(&view, &AbstractChamberVisualizationWidgetWithPixmap::exclusionChanged);

    clickAt(view, {30, 10}); // droplet 1
    view.onApplyExclusions();
    ASSERT_EQ(dataSet.exclusionPolygons(0).size(), 1u);
    EXPECT_EQ(dataSet.experiment().auditTrail().back().message,
              L"Drop exclusion performed on chamber index: 0. Number of excluded droplet before: 0 and after: 1");
    EXPECT_EQ(view.numberOfAnnotations(), 6) << "the excluded droplet lost its mark";
    EXPECT_EQ(polygonItemsOf(view), 1) << "the stored polygon is shown";
    EXPECT_EQ(changed.count(), 1);

    for (const QPointF& droplet : {QPointF(10, 10), QPointF(50, 10), QPointF(10, 40)}) {
        clickAt(view, droplet);
    }
    EXPECT_EQ(polygonItemsOf(view), 4);
    view.onResetExclusions();
    EXPECT_EQ(polygonItemsOf(view), 1);
    EXPECT_EQ(dataSet.exclusionPolygons(0).size(), 1u) << "reset writes nothing";
    EXPECT_EQ(changed.count(), 2);

    view.onClearExclusions();
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty());
    EXPECT_EQ(view.numberOfAnnotations(), 7);
    EXPECT_EQ(polygonItemsOf(view), 0);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(dataSet.experiment().auditTrail().back().message,
              L"Drop exclusion performed on chamber index: 0. Number of excluded droplet before: 1 and after: 0");

    // Applying with nothing drawn is clearing; the other chamber keeps its own.
    view.onChamberSelectionChanged({Index(1)});
    clickAt(view, {10, 10});
    view.onApplyExclusions();
    view.onChamberSelectionChanged({Index(0)});
    view.onApplyExclusions();
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty());
    EXPECT_EQ(dataSet.exclusionPolygons(1).size(), 1u);
}

// Pending polygons stay through redraws while the shown chamber's stored polygons are those
// they started from; anything that changes those, or the chamber, shows the stored ones.
TEST_F(ChamberViews, PendingPolygonsStayUntilTheStoredOnesOrTheChamberChange)
{
    load(experiment(2, ChipType::Morvanth, {TestSupport::squarePolygon(0, 0, 20, 20)}));
    ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
    ChamberWithAnnotationsWidget other(&dataSet, false, nullptr);
    show(view);
    show(other);
    const auto drawPending = [&view] {
        clickAt(view, {5, 5});   // removes the stored square
        clickAt(view, {30, 10}); // droplet 1's octagon
        clickAt(view, {50, 10}); // droplet 2's octagon
    };
    drawPending();
    ASSERT_EQ(view.drawnExclusionPolygons().size(), 2u);
    view.toggleShowAllAnnotations(0);
    view.displayPopulation(boost::none);
    view.toggleShowAllAnnotations(2);
    view.onExclusionChanged();
    EXPECT_EQ(view.drawnExclusionPolygons().size(), 2u) << "the removal and the octagons stay pending";

    // Another view writes the chamber's polygons: they are shown, the pending ones dropped.
    clickAt(other, {10, 40});
    other.onApplyExclusions();
    view.onExclusionChanged();
    ASSERT_EQ(view.drawnExclusionPolygons().size(), 2u);
    EXPECT_EQ(view.drawnExclusionPolygons()[1].vertices(), dataSet.exclusionPolygons(0)[1].vertices());

    // Another chamber and back.
    drawPending();
    view.onChamberSelectionChanged({Index(1)});
    EXPECT_TRUE(view.drawnExclusionPolygons().empty());
    view.onChamberSelectionChanged({Index(0)});
    EXPECT_EQ(view.drawnExclusionPolygons().size(), 2u);
    EXPECT_EQ(view.drawnExclusionPolygons()[0].vertices(), dataSet.exclusionPolygons(0)[0].vertices());

    // Clearing a chamber whose pending polygons are all it shows leaves nothing drawn.
    view.onClearExclusions();
    drawPending();
    ASSERT_EQ(view.drawnExclusionPolygons().size(), 2u);
    view.onClearExclusions();
    EXPECT_TRUE(view.drawnExclusionPolygons().empty());
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty());
}

TEST_F(ChamberViews, ARefusedAuditEntryIsShownAndKeepsTheDrawing)
{
    auto regulated = TestSupport::ServiceSession::regulated(); // nobody logged in: entries are refused
    load(experiment());
    ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
    show(view);
    clickAt(view, {30, 10});
    QString shown;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            if (label->text().startsWith("Unable")) {
                shown = label->text();
            }
        }
        modal->close();
    });
    QSignalSpy changed(&view, &AbstractChamberVisualizationWidgetWithPixmap::exclusionChanged);
    view.onApplyExclusions();
    EXPECT_TRUE(shown.startsWith("Unable to apply the droplet exclusions: ")) << shown.toStdString();
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty());
    EXPECT_EQ(view.drawnExclusionPolygons().size(), 1u);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ChamberViews, AWriterHoldingTheLockDefersTheChamberChange)
{
    load(experiment());
    ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
    show(view);
    clickAt(view, {30, 10});
    dataSet.lock().lockForWrite();
    view.onChamberSelectionChanged({Index(1)});
    view.onExclusionChanged();
    EXPECT_TRUE(view.shownChamber() == Index(0)) << "what is shown stays";
    EXPECT_EQ(view.drawnExclusionPolygons().size(), 1u);
    dataSet.lock().unlock();
    view.onExclusionChanged();
    EXPECT_TRUE(view.shownChamber() == Index(1));
    EXPECT_EQ(view.numberOfAnnotations(), 7);
    EXPECT_TRUE(view.drawnExclusionPolygons().empty());
}

// A hidden view decodes no picture: the chamber chosen last shows at its next show, from the
// experiment then loaded; an empty choice lets go of the picture at once.
TEST_F(ChamberViews, AHiddenViewShowsTheLastChosenChamberWhenShown)
{
    load(experiment(3));
    ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
    show(view, {Index(0)});
    view.hide();
    view.onChamberSelectionChanged({Index(2)});
    EXPECT_TRUE(view.shownChamber() == Index(0)) << "a hidden view keeps what it showed";
    view.onChamberSelectionChanged({});
    EXPECT_FALSE(view.shownChamber()) << "no chamber needs no picture";

    load(experiment(2, ChipType::Morvanth, {TestSupport::squarePolygon(0, 0, 20, 20)}));
    view.onChamberSelectionChanged({Index(1)});
    view.onChamberSelectionChanged({Index(0)});
    EXPECT_FALSE(view.shownChamber());
    view.show();
    EXPECT_TRUE(view.shownChamber() == Index(0));
    EXPECT_EQ(view.numberOfAnnotations(), 6) << "the droplet the new experiment's polygon excludes has no mark";
    EXPECT_EQ(view.drawnExclusionPolygons().size(), 1u) << "the stored polygons of the experiment loaded since";
}

TEST_F(ChamberViews, ChannelsAndTheImageName)
{
    load(experiment());
    ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
    view.resize(240, 240);
    view.show();
    EXPECT_EQ(view.defaultFileName(".png"), "Run 12_Chamber_image_Blue.png") << "no chamber shown";
    view.onChamberSelectionChanged({Index(0)});
    view.onChannelChanged(1);
    EXPECT_EQ(view.property("currentChannelIndex").toInt(), 1);
    EXPECT_EQ(view.defaultFileName(".png"), "Run 12_C1-A1_S1_Chamber_image_Teal.png");
    {
        LogCapture log;
        view.onChannelChanged(-1);
        EXPECT_EQ(view.currentChannelIndex(), 1);
        EXPECT_EQ(log.count(L"[4] Vostra::Gui::Visualization::ChamberWidgets::ChamberWithAnnotationsWidget"), 1u)
            << log.text();
    }
    view.onChannelChanged(0);
    EXPECT_EQ(view.numberOfAnnotations(), 7) << "the marks stay with the channel";

    // The dialog proposes the name in the last directory; the file written is the view's picture.
    class Dialogs : public Gui::FileDialogs {
    public:
        QString answer;
        QString asked;
        QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
        QString saveFileName(QWidget*, const QString&, const QString& path, const QString&) override
        {
            asked = path;
            return answer;
        }
    };
    QTemporaryDir folder;
    auto scripted = std::make_unique<Dialogs>();
    Dialogs* dialogs = scripted.get();
    Gui::setFileDialogs(std::move(scripted));
    Gui::lastDialogDirectory() = folder.path();
    dialogs->answer = folder.filePath("chamber");
    view.saveAsImage();
    EXPECT_EQ(dialogs->asked, folder.path() + "/Run 12_C1-A1_S1_Chamber_image_Blue.png");
    EXPECT_EQ(QImage(folder.filePath("chamber.png")).size(), view.size());
    Gui::setFileDialogs(nullptr);
}

TEST_F(ChamberViews, APickModeTakesTheClickOfEitherButton)
{
    using Gui::ActionState::ActionStateManager;
    load(experiment());
    ChamberWithAnnotationsWidget view(&dataSet, false, nullptr);
    show(view);
    QApplication::clipboard()->clear();
    ActionStateManager::instance().setState(ActionStateManager::CopyToClipboard);
    clickAt(view, {30, 10}, Qt::NoModifier, Qt::LeftButton);
    EXPECT_FALSE(ActionStateManager::instance().currentState());
    EXPECT_EQ(QApplication::clipboard()->image().size(), view.size());

    ActionStateManager::instance().setState(ActionStateManager::CopyToClipboard);
    clickAt(view, {30, 10}); // a right click ends the mode and excludes nothing
    EXPECT_FALSE(ActionStateManager::instance().currentState());
    EXPECT_TRUE(view.drawnExclusionPolygons().empty());
    clickAt(view, {30, 10});
    EXPECT_EQ(view.drawnExclusionPolygons().size(), 1u) << "the mode is over";
}

TEST_F(ChamberViews, HelpBoxesOfBothViews)
{
    load(experiment());
    ChamberWithAnnotationsWidget annotations(&dataSet, false, nullptr);
    ChamberWithPopulationWidget population(&dataSet, nullptr);
    const QString text = "Use left button mouse + drag to move in the image, and wheel scroll to zoom in/out.\n\n"
                         "To perform droplet exclusion : \n\tUse right click to select a single droplet.\n"
                         "\tUse CTRL + right click to create a polygon vertex, and simple right click to close the "
                         "polygon.";
    const std::pair<QWidget*, QString> views[] = {{&annotations, "Help for ChamberWithAnnotationsWidget"},
                                                  {&population, "Help for ChamberWithPopulationWidget"}};
    for (const auto& [view, title] : views) {
        QString shownTitle;
        QString shownText;
        QMessageBox::StandardButtons buttons;
        TestSupport::whenModalOpens([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shownTitle = box->windowTitle();
            shownText = box->text();
            buttons = box->standardButtons();
            box->accept();
        });
        QMetaObject::invokeMethod(view, "displayHelpPopup");
        EXPECT_EQ(shownTitle, title);
        EXPECT_EQ(shownText, text);
        EXPECT_EQ(buttons, QMessageBox::Ok);
    }
}

TEST_F(ChamberViews, PopulationDiscsForPolygonsAndZones)
{
    load(experiment());
    ChamberWithPopulationWidget view(&dataSet, nullptr);
    show(view);
    EXPECT_EQ(view.numberOfAnnotations(), 0) << "no selection, no marks";

    // Droplets 1 and 2 have more than 4000 in channel 1.
    view.onPopulationSelected(LibOrvidQt::PopulationSelection(QPolygonF({{0, 4000}, {9000, 4000}, {9000, 9000}, {0, 9000}}), 0, 1));
    ASSERT_EQ(view.numberOfAnnotations(), 2);
    for (const DrawableShape& disc : marksOf(view).shapes()) {
        EXPECT_EQ(disc.brush.color(), QColor(200, 150, 0, 150));
        EXPECT_EQ(disc.pen.style(), Qt::NoPen);
        EXPECT_EQ(disc.size, 7);
    }
    view.setPopulationAlphaValue(40);
    EXPECT_EQ(marksOf(view).shapes().front().brush.color().alpha(), 40);
    view.setPopulationAlphaValue(150);

    // Zones 0 and 3 picked on the plot of channels 0 and 1: droplets 3 (zone 0) and 2 (zone 3).
    view.onPopulationSelected(LibOrvidQt::PopulationSelection(std::vector<std::size_t>{0, 3}, 0, 1));
    ASSERT_EQ(view.numberOfAnnotations(), 2);
    for (const DrawableShape& disc : marksOf(view).shapes()) {
        EXPECT_EQ(disc.brush.color().alpha(), 150);
        if (disc.centre == QPointF(10, 40)) {
            EXPECT_EQ(disc.brush.color().rgb(), QColor("#f78c3e").rgb()) << "a negative droplet";
        } else {
            EXPECT_NE(disc.brush.color().rgb(), QColor("#f78c3e").rgb()) << "the double positive's class colour";
        }
    }
    // A population from a list carries its colour; a droplet in two selected zones gets two discs.
    view.onPopulationSelected(LibOrvidQt::PopulationSelection(std::vector<std::size_t>{1, 1}, QColor("#2B4B9B")));
    ASSERT_EQ(view.numberOfAnnotations(), 4);
    EXPECT_EQ(marksOf(view).shapes().front().brush.color(), QColor(0x2B, 0x4B, 0x9B, 150));
    view.onClearPopulationSelection();
    EXPECT_EQ(view.numberOfAnnotations(), 0);
}

TEST_F(ChamberViews, ExcludingThePopulationAddsOneOctagonPerUncoveredDroplet)
{
    load(experiment());
    ChamberWithPopulationWidget view(&dataSet, nullptr);
    show(view);
    view.excludeCurrentPopulation();
    EXPECT_EQ(polygonItemsOf(view), 0) << "no selection";

    view.onPopulationSelected(LibOrvidQt::PopulationSelection(std::vector<std::size_t>{1}, QColor(Qt::red)));
    ctrlClickAt(view, {0, 0});
    ctrlClickAt(view, {30, 0});
    clickAt(view, {0, 30}); // a triangle over droplet 0
    ctrlClickAt(view, {20, 30});
    ctrlClickAt(view, {40, 30});
    clickAt(view, {30, 40}); // droplet 4 on its edge: applying would keep it
    view.excludeCurrentPopulation();
    EXPECT_EQ(polygonItemsOf(view), 3) << "an octagon for droplet 4 only";
    view.excludeCurrentPopulation();
    EXPECT_EQ(polygonItemsOf(view), 3) << "no second octagon";
    EXPECT_TRUE(dataSet.exclusionPolygons(0).empty()) << "pending until applied";
    view.onApplyExclusions();
    EXPECT_EQ(dataSet.exclusionPolygons(0).size(), 3u);
    EXPECT_EQ(view.numberOfAnnotations(), 0) << "both population droplets are excluded";
}

} // namespace
} // namespace Vostra::ChamberViewTests
