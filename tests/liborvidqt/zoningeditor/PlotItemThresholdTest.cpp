#include "PlotOnScreen.h"

#include <zoningeditor/PlotItemThreshold.h>

#include <QSignalSpy>

using Vostra::ZoningEditor::PlotItemThreshold;
using State = Vostra::ZoningEditor::StateMachine::State;

namespace {

// A plot showing 0..2000 on both axes.
using ThresholdItem = PlotOnScreen;

TEST_F(ThresholdItem, HitWithinTenPixelsOfTheLineOnly)
{
    PlotItemThreshold threshold(&plot, 1000, Qt::blue, Qt::Vertical, false);
    const double tolerance = 10 * unitsPerPixel(QwtPlot::xBottom);
    const struct {
        double x;
        bool hit;
    } cases[] = {{1000, true}, {1000 - tolerance + 0.01, true}, {1000 + tolerance - 0.01, true},
                 {1000 - tolerance - 0.5, false}, {1000 + tolerance + 0.5, false}, {200, false}};
    for (const auto& entry : cases) {
        EXPECT_EQ(threshold.hitTest(canvasAt(entry.x, 500)), entry.hit) << entry.x;
    }
}

TEST_F(ThresholdItem, OnFourUnitsPerPixelThePlotXFrom960To1040IsAHit)
{
    ASSERT_TRUE(setCanvasExtent(500, 300));
    ASSERT_DOUBLE_EQ(unitsPerPixel(QwtPlot::xBottom), 4);
    PlotItemThreshold threshold(&plot, 1000, Qt::blue, Qt::Vertical, false);
    for (const double x : {960.0, 961.0, 1000.0, 1039.0, 1040.0}) {
        EXPECT_TRUE(threshold.hitTest(canvasAt(x, 500))) << x;
    }
    for (const double x : {956.0, 959.0, 1041.0, 1044.0, 0.0, 2000.0}) {
        EXPECT_FALSE(threshold.hitTest(canvasAt(x, 500))) << x;
    }
}

TEST_F(ThresholdItem, LockedThresholdIsNeverHitHighlightedSelectedOrMoved)
{
    PlotItemThreshold threshold(&plot, 1000, Qt::blue, Qt::Vertical, true);
    EXPECT_FALSE(threshold.hitTest(canvasAt(1000, 500)));
    threshold.setHovered(canvasAt(1000, 500).toPoint());
    EXPECT_EQ(threshold.pen().widthF(), 1.0);
    EXPECT_FALSE(threshold.transit(State::Selected, {}, Qt::LeftButton));
    EXPECT_TRUE(threshold.transit(State::Pressed, {}, Qt::LeftButton));
    EXPECT_FALSE(threshold.transit(State::Moving, {10, 10}, Qt::LeftButton));
    EXPECT_EQ(threshold.state(), State::Pressed);
    EXPECT_EQ(threshold.value(), 1000);
}

TEST_F(ThresholdItem, DragLeavesTheReferenceLineAtTheOldValue)
{
    PlotItemThreshold threshold(&plot, 1000, Qt::blue, Qt::Horizontal, false);
    QSignalSpy edited(&threshold, &PlotItemThreshold::itemIsEdited);
    const QPoint start = canvasAt(500, 1000).toPoint();
    ASSERT_TRUE(threshold.transit(State::Pressed, start, Qt::LeftButton));
    EXPECT_EQ(threshold.referenceLine(), nullptr);
    ASSERT_TRUE(threshold.transit(State::Moving, start + QPoint(40, -20), Qt::NoButton));
    ASSERT_NE(threshold.referenceLine(), nullptr);
    EXPECT_EQ(threshold.referenceValue(), 1000);
    EXPECT_NEAR(threshold.value(), 1000 + 20 * unitsPerPixel(QwtPlot::yLeft), 1e-9);
    EXPECT_EQ(threshold.shape().boundingRect().left(), -65536); // a diagonal drag moves y only
    EXPECT_EQ(threshold.shape().boundingRect().right(), 65536);
    ASSERT_TRUE(threshold.transit(State::Selected, start + QPoint(40, -20), Qt::LeftButton));
    EXPECT_EQ(threshold.pen().widthF(), 2.4);
    ASSERT_NE(threshold.referenceLine(), nullptr);
    EXPECT_EQ(threshold.referenceLine()->shape().boundingRect().top(), 1000);
    EXPECT_EQ(edited.count(), 1);
}

TEST_F(ThresholdItem, HoverThickensAndLeavingRestoresThePen)
{
    PlotItemThreshold threshold(&plot, 1000, Qt::blue, Qt::Vertical, false);
    threshold.setHovered(canvasAt(1000, 500).toPoint());
    EXPECT_TRUE(threshold.isHovered());
    EXPECT_EQ(threshold.pen().widthF(), 3.0);
    threshold.setHovered(boost::none);
    EXPECT_FALSE(threshold.isHovered());
    EXPECT_EQ(threshold.pen().widthF(), 1.0);
}

TEST_F(ThresholdItem, IsAnEditableItemOfThePlot)
{
    auto* threshold = new PlotItemThreshold(&plot, 10, Qt::red, Qt::Vertical, false);
    EXPECT_EQ(plot.itemList(1001).size(), 1);
    threshold->setReferenceValue(5);
    EXPECT_EQ(plot.itemList().size(), 2);
    threshold->remove();
    EXPECT_TRUE(plot.itemList().isEmpty());
    delete threshold;
}

} // namespace
