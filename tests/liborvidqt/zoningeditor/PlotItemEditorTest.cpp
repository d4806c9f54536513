#include "PlotOnScreen.h"

#include <zoningeditor/PlotItemEditor.h>
#include <zoningeditor/PlotItemPolygon.h>
#include <zoningeditor/PlotItemThreshold.h>
#include <zoningeditor/PlotItemZone.h>
#include <zoningeditor/PlotOverlay.h>

#include <testsupport/LogCapture.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <stdexcept>
#include <vector>

using Vostra::ZoningEditor::PlotItemAbstract;
using Vostra::ZoningEditor::PlotItemEditor;
using Vostra::ZoningEditor::PlotItemPolygon;
using Vostra::ZoningEditor::PlotItemThreshold;
using Vostra::ZoningEditor::PlotItemZone;
using State = Vostra::ZoningEditor::StateMachine::State;

namespace {

// A plot of 0..2000 on both axes with its item editor, and mouse input at plot points: the
// events go to the canvas, which passes them on to the plot as the window system would.
class PlotItemEditorTest : public PlotOnScreen
{
protected:
    PlotItemEditor* editor = new PlotItemEditor(&plot);

    PlotItemThreshold* vertical() { return new PlotItemThreshold(&plot, 1000, Qt::blue, Qt::Vertical, false); }
    PlotItemThreshold* horizontal() { return new PlotItemThreshold(&plot, 1000, Qt::red, Qt::Horizontal, false); }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
    {
        const QPoint pos = canvasAt(at.x(), at.y()).toPoint();
        if (type == QEvent::MouseButtonPress) {
            held = button;
        } else if (type == QEvent::MouseButtonRelease) {
            held = Qt::NoButton;
        }
        QMouseEvent event(type, pos, plot.canvas()->mapToGlobal(pos), button, held, modifiers);
        QApplication::sendEvent(plot.canvas(), &event);
    }
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, at, button, modifiers);
    }
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, at, button, modifiers);
    }
    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(at, button, modifiers);
        release(at, button, modifiers);
    }
    void move(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoModifier); }

    Qt::MouseButtons held = Qt::NoButton;
};

using Items = QList<PlotItemAbstract*>;

Items movedItems(const QSignalSpy& spy, int call)
{
    return spy.at(call).at(0).value<Items>();
}

TEST_F(PlotItemEditorTest, InstallsItselfWithMouseTrackingAndAnOverlay)
{
    EXPECT_TRUE(plot.hasMouseTracking());
    EXPECT_TRUE(plot.canvas()->hasMouseTracking());
    ASSERT_NE(editor->overlay(), nullptr);
    EXPECT_EQ(editor->overlay()->parentWidget(), plot.canvas());
    EXPECT_EQ(editor->overlay()->editor(), editor);
    EXPECT_TRUE(editor->overlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(PlotItemEditorTest, HoveringAThresholdSizesTheCursorAndThickensTheLine)
{
    PlotItemThreshold* threshold = vertical();
    move({300, 500});
    EXPECT_EQ(plot.canvas()->cursor().shape(), Qt::CrossCursor);

    const int before = plot.replots;
    move({1000, 500});
    EXPECT_EQ(plot.canvas()->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_EQ(threshold->pen().widthF(), 3.0);
    EXPECT_TRUE(threshold->isHovered());
    EXPECT_EQ(plot.replots, before + 1);
    move({1000, 700});
    EXPECT_EQ(plot.replots, before + 1) << "the same picture is not drawn again";

    move({300, 500});
    EXPECT_EQ(plot.canvas()->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(threshold->pen().widthF(), 1.0);
    EXPECT_FALSE(threshold->isHovered());
    EXPECT_EQ(plot.replots, before + 2);

    move({1000, 500});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&plot, &leave);
    EXPECT_EQ(threshold->pen().widthF(), 1.0);
    EXPECT_FALSE(threshold->isHovered());

    move({1000, 500});
    editor->leaveAll();
    EXPECT_EQ(plot.canvas()->cursor().shape(), Qt::CrossCursor);
    EXPECT_FALSE(threshold->isHovered());
}

TEST_F(PlotItemEditorTest, AHoveredPolygonIsRedrawnOnlyWhenItsMarkersChange)
{
    auto* polygon = new PlotItemPolygon(&plot, {{500, 500}, {1500, 500}, {1000, 1500}}, Qt::red, false, false);
    int replots = plot.replots;
    move({1000, 500});
    EXPECT_TRUE(polygon->isHovered());
    EXPECT_EQ(polygon->pen().widthF(), 3.0);
    EXPECT_EQ(plot.replots, ++replots);
    move({1050, 500});
    EXPECT_EQ(plot.replots, replots) << "the markers did not change";

    const QSizeF radii = polygon->markerRadii();
    move({1490, 500});
    EXPECT_EQ(plot.replots, ++replots);
    EXPECT_FLOAT_EQ(polygon->shape().boundingRect().right(), 1500 + 2 * radii.width())
        << "the vertex under the cursor has the large marker";
}

TEST_F(PlotItemEditorTest, ClicksSelectOneItemAndCtrlClicksAddToTheSelection)
{
    const QPointF onVertical(1000, 300), onHorizontal(300, 1000), crossing(1000, 1000), empty(300, 300);
    const struct {
        const char* name;
        std::vector<std::pair<QPointF, bool>> clicks; // point, Ctrl held
        bool verticalSelected;
        bool horizontalSelected;
    } cases[] = {
        {"one click", {{onVertical, false}}, true, false},
        {"a click on another item", {{onVertical, false}, {onHorizontal, false}}, false, true},
        {"Ctrl adds", {{onVertical, false}, {onHorizontal, true}}, true, true},
        {"a plain click keeps the clicked one", {{onVertical, true}, {onHorizontal, true}, {onHorizontal, false}},
         false, true},
        {"Ctrl keeps every selected item", {{onVertical, true}, {onHorizontal, true}, {onHorizontal, true}}, true,
         true},
        {"empty canvas unselects", {{onVertical, false}, {empty, false}}, false, false},
        {"the crossing takes both", {{crossing, false}}, true, true},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        PlotItemThreshold* v = vertical();
        PlotItemThreshold* h = horizontal();
        for (const auto& [at, ctrl] : entry.clicks) {
            click(at, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        }
        EXPECT_EQ(v->state() == State::Selected, entry.verticalSelected);
        EXPECT_EQ(h->state() == State::Selected, entry.horizontalSelected);
        EXPECT_EQ(editor->selectedItems().size(), int(entry.verticalSelected) + int(entry.horizontalSelected));
        delete v;
        delete h;
    }
}

TEST_F(PlotItemEditorTest, TwoSelectedThresholdsAreDraggedTogether)
{
    PlotItemThreshold* v = vertical();
    PlotItemThreshold* h = horizontal();
    click({1000, 300}, Qt::LeftButton, Qt::ControlModifier);
    click({300, 1000}, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(editor->selectedItems(), (Items{v, h}));

    QSignalSpy started(editor, &PlotItemEditor::startItemMoving);
    QSignalSpy ended(editor, &PlotItemEditor::endItemMoving);
    press({1000, 300});
    move({1100, 350});
    move({1200, 400});
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(ended.count(), 0);
    release({1200, 400});

    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(movedItems(started, 0), (Items{v, h}));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(movedItems(ended, 0), (Items{v, h}));
    const double pixel = unitsPerPixel(QwtPlot::xBottom);
    EXPECT_NEAR(v->value(), 1200, 2 * pixel);
    EXPECT_NEAR(h->value(), 1100, 2 * pixel);
    EXPECT_EQ(v->state(), State::Selected);
    EXPECT_EQ(h->state(), State::Selected);
}

TEST_F(PlotItemEditorTest, RightPressOnAThresholdOrAZoneChangesNothing)
{
    PlotItemThreshold* threshold = vertical();
    auto* zone = new PlotItemZone(&plot, {{1200, 1200}, {1800, 1200}, {1800, 1800}, {1200, 1800}}, Qt::green);
    for (const QPointF at : {QPointF(1000, 300), QPointF(1500, 1500)}) {
        press(at, Qt::RightButton);
        EXPECT_EQ(threshold->state(), State::Idle);
        EXPECT_EQ(zone->state(), State::Idle);
        release(at, Qt::RightButton);
        EXPECT_EQ(threshold->state(), State::Idle);
        EXPECT_EQ(zone->state(), State::Idle);
    }
}

TEST_F(PlotItemEditorTest, RightClickOnAPolygonVertexRemovesIt)
{
    auto* square = new PlotItemPolygon(&plot, {{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}}, Qt::red, false,
                                       false);
    QSignalSpy updated(square, &PlotItemPolygon::polygonUpdatedVertices);
    click({1500, 1500}, Qt::RightButton);
    EXPECT_EQ(square->vertices(), (QList<QPointF>{{500, 500}, {1500, 500}, {500, 1500}}));
    EXPECT_EQ(square->state(), State::Selected);
    EXPECT_EQ(updated.count(), 1);
}

TEST_F(PlotItemEditorTest, PressOnAPolygonOverAZoneTakesTheZone)
{
    auto* zone = new PlotItemZone(&plot, {{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}}, Qt::green);
    auto* polygon = new PlotItemPolygon(&plot, {{800, 1000}, {1800, 1000}, {1300, 1800}}, Qt::red, false, false);
    const QPointF onBoth(1100, 1000);
    ASSERT_TRUE(zone->hitTest(canvasAt(onBoth.x(), onBoth.y())));
    ASSERT_TRUE(polygon->hitTest(canvasAt(onBoth.x(), onBoth.y())));

    press(onBoth);
    EXPECT_EQ(zone->state(), State::Pressed);
    EXPECT_EQ(polygon->state(), State::Idle);
    release(onBoth);
    EXPECT_EQ(zone->state(), State::Selected);
    EXPECT_EQ(polygon->state(), State::Idle);
}

TEST_F(PlotItemEditorTest, RightReleaseOnEmptyCanvasUnselectsOnlyPolygons)
{
    PlotItemThreshold* threshold = vertical();
    auto* zone = new PlotItemZone(&plot, {{1200, 1200}, {1800, 1200}, {1800, 1800}, {1200, 1800}}, Qt::green);
    auto* polygon = new PlotItemPolygon(&plot, {{200, 1200}, {600, 1200}, {400, 1600}}, Qt::red, false, false);
    ASSERT_TRUE(threshold->transit(State::Pressed, {}, Qt::LeftButton));
    ASSERT_TRUE(threshold->transit(State::Selected, {}, Qt::LeftButton));
    zone->select();
    ASSERT_TRUE(polygon->transit(State::Pressed, {}, Qt::LeftButton));
    ASSERT_TRUE(polygon->transit(State::Selected, {}, Qt::LeftButton));

    click({300, 300}, Qt::RightButton);
    EXPECT_EQ(threshold->state(), State::Selected);
    EXPECT_EQ(zone->state(), State::Selected);
    EXPECT_EQ(polygon->state(), State::Idle);

    click({300, 300});
    EXPECT_TRUE(editor->selectedItems().isEmpty());
}

TEST_F(PlotItemEditorTest, DraggingAPolygonEdgeMovesTheWholePolygon)
{
    auto* polygon = new PlotItemPolygon(&plot, {{500, 500}, {1500, 500}, {1000, 1500}}, Qt::red, false, false);
    QSignalSpy started(editor, &PlotItemEditor::startItemMoving);
    press({1000, 500});
    move({1000, 700});
    release({1000, 700});
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(movedItems(started, 0), (Items{polygon}));
    const double pixel = unitsPerPixel(QwtPlot::yLeft);
    const QList<QPointF> moved = polygon->vertices();
    ASSERT_EQ(moved.size(), 3);
    EXPECT_NEAR(moved[0].x(), 500, 1e-6);
    EXPECT_NEAR(moved[0].y(), 700, pixel);
    EXPECT_NEAR(moved[2].y(), 1700, pixel);
    EXPECT_EQ(polygon->state(), State::Selected);
}

TEST_F(PlotItemEditorTest, OnlyTheFourMouseEventsAreHandledAndAPressOnNothingGoesOnToThePlot)
{
    PlotItemThreshold* threshold = vertical();
    const QPoint empty = canvasAt(300, 300).toPoint();
    QMouseEvent pressOnNothing(QEvent::MouseButtonPress, plot.canvas()->mapTo(&plot, empty), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(editor->eventFilter(&plot, &pressOnNothing));
    EXPECT_EQ(threshold->state(), State::Idle);

    const QPoint onLine = plot.canvas()->mapTo(&plot, canvasAt(1000, 300).toPoint());
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, onLine, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(editor->eventFilter(&plot, &doubleClick));
    EXPECT_EQ(threshold->state(), State::Idle);

    QMouseEvent pressOnLine(QEvent::MouseButtonPress, onLine, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(editor->eventFilter(&plot, &pressOnLine));
    EXPECT_EQ(threshold->state(), State::Pressed);
    QMouseEvent releaseOnLine(QEvent::MouseButtonRelease, onLine, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_TRUE(editor->eventFilter(&plot, &releaseOnLine)) << "a click on an item is consumed";
    EXPECT_FALSE(editor->eventFilter(&plot, nullptr));
}

TEST_F(PlotItemEditorTest, ClearSelectionUnselectsEverythingAndReplots)
{
    PlotItemThreshold* threshold = vertical();
    int before = plot.replots;
    editor->clearSelection();
    EXPECT_EQ(plot.replots, before + 1);

    click({1000, 300});
    ASSERT_EQ(threshold->state(), State::Selected);
    editor->clearSelection();
    EXPECT_EQ(threshold->state(), State::Idle);
    EXPECT_EQ(threshold->pen().widthF(), 1.0);
}

// An item whose hit test fails, as a broken outline would.
class FailingItem : public PlotItemAbstract
{
public:
    using PlotItemAbstract::PlotItemAbstract;
    bool hitTest(const QPointF&) const override { throw std::runtime_error("broken outline"); }
    void highlight(const QPointF&) override {}
    void unhighlight() override {}
};

TEST_F(PlotItemEditorTest, AFailureInAHandlerIsLoggedAndTheEventGoesOnToThePlot)
{
    new FailingItem(&plot, false);
    LogCapture log;
    const QPoint pos = plot.canvas()->mapTo(&plot, canvasAt(1000, 1000).toPoint());
    for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        EXPECT_FALSE(editor->eventFilter(&plot, &event));
    }
    EXPECT_EQ(log.countAt(4, L"Vostra::ZoningEditor::PlotItemEditor: broken outline"), 3u) << log.text();
}

TEST_F(PlotItemEditorTest, HiddenItemsAreNotHit)
{
    PlotItemThreshold* threshold = vertical();
    threshold->setVisible(false);
    EXPECT_EQ(editor->items(), (Items{threshold}));
    EXPECT_TRUE(editor->visibleItems().isEmpty());
    click({1000, 300});
    EXPECT_EQ(threshold->state(), State::Idle);
}

} // namespace
