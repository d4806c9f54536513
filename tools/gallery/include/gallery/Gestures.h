#pragma once
// The mouse gestures a user makes on a graphics view, sent as events at scene points, for
// the pictures that show drawings in progress.

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>

namespace Vostra::Tools {

// A right press and release at the scene point, with Control held when `control`.
inline void rightClickAt(QGraphicsView& view, QPointF scenePoint, bool control)
{
    const QPointF local = view.viewportTransform().map(scenePoint);
    const Qt::KeyboardModifiers modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
    QMouseEvent press(QEvent::MouseButtonPress, local, local, Qt::RightButton, Qt::RightButton, modifiers);
    QApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, Qt::RightButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(view.viewport(), &release);
}

// The pointer moved to the scene point, no button held.
inline void moveTo(QGraphicsView& view, QPointF scenePoint)
{
    const QPointF local = view.viewportTransform().map(scenePoint);
    QMouseEvent move(QEvent::MouseMove, local, local, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
}

} // namespace Vostra::Tools
