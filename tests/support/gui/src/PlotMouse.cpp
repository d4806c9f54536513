#include "guitestsupport/PlotMouse.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace Vostra::TestSupport {

QPoint pixelOf(const QwtPlot& plot, QPointF point)
{
    const QPoint onCanvas(qRound(plot.canvasMap(QwtPlot::xBottom).transform(point.x())),
                          qRound(plot.canvasMap(QwtPlot::yLeft).transform(point.y())));
    return plot.canvas()->mapTo(const_cast<QwtPlot*>(&plot), onCanvas);
}

void leftClick(QwtPlot& plot, QPointF point, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(&plot, Qt::LeftButton, modifiers, pixelOf(plot, point));
}

void rightClick(QwtPlot& plot, QPointF point, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(&plot, Qt::RightButton, modifiers, pixelOf(plot, point));
    QTest::mouseRelease(&plot, Qt::RightButton, modifiers, pixelOf(plot, point));
}

void drag(QwtPlot& plot, QPointF fromPoint, QPointF toPoint)
{
    const QPoint from = pixelOf(plot, fromPoint);
    const QPoint to = pixelOf(plot, toPoint);
    QTest::mousePress(&plot, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&plot, &move);
    }
    QTest::mouseRelease(&plot, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace Vostra::TestSupport
