#pragma once
// A shown Qwt plot with fixed axes for the zoning editor's tests, and conversions between
// its plot units and canvas pixels.

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <QPointF>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

class PlotOnScreen : public ::testing::Test
{
protected:
    explicit PlotOnScreen(double axisMaximum = 2000)
    {
        plot.setAutoReplot(false);
        plot.resize(700, 400);
        plot.setAxisScale(QwtPlot::xBottom, 0, axisMaximum);
        plot.setAxisScale(QwtPlot::yLeft, 0, axisMaximum);
        plot.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&plot));
        plot.updateAxes();
        plot.replot();
    }

    QPointF canvasAt(double x, double y) const
    {
        return {plot.canvasMap(QwtPlot::xBottom).transform(x), plot.canvasMap(QwtPlot::yLeft).transform(y)};
    }

    double unitsPerPixel(int axis) const
    {
        const QwtScaleMap map = plot.canvasMap(axis);
        return std::abs(map.s2() - map.s1()) / std::abs(map.p2() - map.p1());
    }

    QwtPlot plot;
};
