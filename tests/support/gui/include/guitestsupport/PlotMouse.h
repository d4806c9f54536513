#pragma once
// Mouse gestures on a Qwt plot, given in plot coordinates, sent as the real mouse events a hand
// makes.

#include <QPoint>
#include <QPointF>
#include <Qt>

class QwtPlot;

namespace Vostra::TestSupport {

// The widget pixel of a plot point.
QPoint pixelOf(const QwtPlot& plot, QPointF point);
void leftClick(QwtPlot& plot, QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void rightClick(QwtPlot& plot, QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left-button drag in four steps.
void drag(QwtPlot& plot, QPointF fromPoint, QPointF toPoint);

} // namespace Vostra::TestSupport
