#pragma once
// Turns the mouse events of one Qwt plot into transitions of the editable items attached to
// it: highlights the item under the cursor, selects one item or several with Ctrl, drags the
// pressed and selected items together, hands right clicks to polygons, and tells the host
// when a drag starts and ends. Works as an event filter on the plot widget.

#include "zoningeditor/PlotItemAbstract.h"
#include "zoningeditor/StateMachine.h"

#include <QList>
#include <QObject>

class QEvent;
class QMouseEvent;
class QwtPlot;

namespace Vostra::ZoningEditor {

class PlotOverlay;

class PlotItemEditor : public QObject
{
    Q_OBJECT

public:
    // `plot` (never null) becomes the editor's parent; mouse tracking is switched on for the
    // plot and its canvas, and the editor installs itself as the plot's event filter.
    explicit PlotItemEditor(QwtPlot* plot);
    ~PlotItemEditor() override;

    // Mouse moves, presses, releases and the leave event go to their handlers, whose answer is
    // returned (true consumes the event); every other event goes on to the plot.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The plot's editable items in the plot's order (ascending z, then order of attachment).
    QList<PlotItemAbstract*> items() const;
    QList<PlotItemAbstract*> visibleItems() const;
    QList<PlotItemAbstract*> selectedItems() const;

    // Every selected item becomes idle; the plot is replotted.
    void clearSelection();
    // The cross cursor on the canvas, no item hovered; the plot is replotted.
    void leaveAll();
    void updateOverlay();

    PlotOverlay* overlay() const noexcept { return m_overlay; }

signals:
    // A mouse move started moving the pressed items; `items` holds the pressed items, then the
    // items selected before the move.
    void startItemMoving(QList<PlotItemAbstract*> items);
    // The button was released after a move; `items` holds the items that were moving.
    void endItemMoving(QList<PlotItemAbstract*> items);
    // For the hosts; the editor itself never emits it.
    void itemSelectionModified();

private:
    struct EventTable;

    bool onMouseMove(QEvent* event);
    bool onMousePress(QEvent* event);
    bool onMouseRelease(QEvent* event);
    bool onLeave(QEvent* event);

    // The event's position on the canvas.
    QPoint canvasPosition(const QMouseEvent& event) const;
    template <class Predicate> QList<PlotItemAbstract*> itemsWhere(Predicate predicate) const;
    QList<PlotItemAbstract*> itemsAt(const QPoint& canvasPos) const;
    QList<PlotItemAbstract*> itemsInState(StateMachine::State state) const;
    QList<PlotItemAbstract*> hoveredItems() const;
    // Highlights the items under `canvasPos` and the cursor; replots only when a look changed.
    void updateHover(const QPoint& canvasPos);
    QwtPlot* plot() const;

    QwtPlot* m_plot;
    PlotOverlay* m_overlay;
};

} // namespace Vostra::ZoningEditor
