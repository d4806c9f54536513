#pragma once
// A shown Qwt plot with fixed axes that counts its replots, for the zoning editor's tests,
// and conversions between its plot units and canvas pixels.

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <QApplication>
#include <QPointF>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

// A plot that counts its replots.
class CountingPlot : public QwtPlot
{
public:
    int replots = 0;
    void replot() override
    {
        ++replots;
        QwtPlot::replot();
    }
};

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

    // Resizes the plot until the canvas maps span `width` by `height` pixels; answers
    // whether they do.
    bool setCanvasExtent(double width, double height)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const double shownWidth = std::abs(plot.canvasMap(QwtPlot::xBottom).pDist());
            const double shownHeight = std::abs(plot.canvasMap(QwtPlot::yLeft).pDist());
            if (shownWidth == width && shownHeight == height) {
                return true;
            }
            plot.resize(plot.width() + int(std::lround(width - shownWidth)),
                        plot.height() + int(std::lround(height - shownHeight)));
            QApplication::processEvents();
            plot.updateLayout();
        }
        return false;
    }

    double unitsPerPixel(int axis) const
    {
        const QwtScaleMap map = plot.canvasMap(axis);
        return std::abs(map.s2() - map.s1()) / std::abs(map.p2() - map.p1());
    }

    CountingPlot plot;
};
