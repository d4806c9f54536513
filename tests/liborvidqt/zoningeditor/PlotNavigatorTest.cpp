#include "PlotOnScreen.h"

#include <zoningeditor/PlotNavigator.h>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_panner.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using Vostra::ZoningEditor::AxesBounds;
using Vostra::ZoningEditor::PlotNavigator;

namespace {

class PlotNavigatorTest : public PlotOnScreen
{
protected:
    PlotNavigatorTest() : PlotOnScreen(65535), navigator(&plot, 0, 0) {}

    void pinLikeTheHistogram()
    {
        navigator.pinXLowerToZero();
        navigator.pinYLower(0);
        navigator.setDefaultX(QwtScaleDiv(0, 65535));
        navigator.setDefaultY(QwtScaleDiv(0, 65535));
    }

    // A completed drag of the panner: Qwt's own move of the scales, then the navigator's.
    void pan(int dx, int dy)
    {
        auto* panner = plot.canvas()->findChild<QwtPlotPanner*>();
        ASSERT_NE(panner, nullptr);
        emit panner->panned(dx, dy);
    }

    QPoint centreOf(QWidget* widget) const { return widget->geometry().center(); }

    PlotNavigator navigator;
};

TEST_F(PlotNavigatorTest, PinnedPanStaysInsideTheDefaultView)
{
    pinLikeTheHistogram();
    QSignalSpy changed(&navigator, &PlotNavigator::xAxisDivHasChanged);
    for (const int dx : {100, -100}) {
        SCOPED_TRACE(dx);
        pan(dx, 0);
        const AxesBounds shown = navigator.axesBounds();
        EXPECT_DOUBLE_EQ(shown.xMin, 0);
        EXPECT_DOUBLE_EQ(shown.xMax, 65535);
        EXPECT_EQ(navigator.currentBounds().xMin, shown.xMin);
        EXPECT_EQ(navigator.currentBounds().xMax, shown.xMax);
        EXPECT_TRUE(navigator.isInsideDefaultView());
    }
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(PlotNavigatorTest, UnpinnedPanIsNeverClamped)
{
    navigator.computeDefaultView();
    QSignalSpy changed(&navigator, &PlotNavigator::xAxisDivHasChanged);
    pan(100, 0);
    EXPECT_LT(navigator.axesBounds().xMin, 0);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PlotNavigatorTest, DoubleClickOnAnAxisSignalsAndOnTheCanvasResets)
{
    pinLikeTheHistogram();
    QSignalSpy axis(&navigator, &PlotNavigator::axisCliked);
    navigator.onDoubleClick(centreOf(plot.axisWidget(QwtPlot::yLeft)));
    navigator.onDoubleClick(centreOf(plot.axisWidget(QwtPlot::xBottom)));
    EXPECT_EQ(axis.count(), 2);

    plot.setAxisScale(QwtPlot::xBottom, 100, 200);
    plot.updateAxes();
    navigator.onDoubleClick(centreOf(plot.canvas()));
    EXPECT_EQ(axis.count(), 2);
    EXPECT_EQ(navigator.axesBounds(), (AxesBounds{0, 65535, 0, 65535}));
    EXPECT_EQ(navigator.currentBounds(), (AxesBounds{0, 65535, 0, 65535}));
}

TEST_F(PlotNavigatorTest, ComputingTheDefaultViewLeavesTheViewUnchanged)
{
    plot.setAxisScale(QwtPlot::xBottom, 10, 20);
    plot.setAxisScale(QwtPlot::yLeft, 30, 40);
    plot.updateAxes();
    navigator.computeDefaultView();
    EXPECT_EQ(navigator.axesBounds(), (AxesBounds{10, 20, 30, 40}));
    EXPECT_FALSE(plot.axisAutoScale(QwtPlot::xBottom));
    EXPECT_FALSE(plot.axisAutoScale(QwtPlot::yLeft));
}

TEST_F(PlotNavigatorTest, RefreshedDefaultXKeepsTheAxisAutomatic)
{
    navigator.computeDefaultView();
    navigator.refreshDefaultX();
    EXPECT_TRUE(plot.axisAutoScale(QwtPlot::xBottom));
}

TEST_F(PlotNavigatorTest, PinnedCurrentBoundsKeepTheirPinnedLowerEnds)
{
    navigator.pinXLowerToZero();
    navigator.pinYLower(5);
    navigator.setCurrentX({50, 60, 0, 0});
    navigator.setCurrentY({0, 0, 70, 80});
    EXPECT_EQ(navigator.currentBounds(), (AxesBounds{0, 60, 5, 80}));
}

TEST_F(PlotNavigatorTest, DisabledPanningIgnoresDrags)
{
    navigator.setPanningEnabled(false);
    EXPECT_FALSE(plot.canvas()->findChild<QwtPlotPanner*>()->isEnabled());
}

} // namespace
