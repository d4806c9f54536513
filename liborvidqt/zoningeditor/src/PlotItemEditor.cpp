#include "zoningeditor/PlotItemEditor.h"

#include "zoningeditor/PlotOverlay.h"

#include "libutils/Contract.h"
#include "libutils/Log.h"

#include <qwt_plot.h>

#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <exception>
#include <numeric>

namespace Vostra::ZoningEditor {

namespace {

using State = StateMachine::State;
using EventHandler = bool (PlotItemEditor::*)(QEvent*);

QwtPlot* editorParent(QwtPlot* plot)
{
    VEXOR_EXPECTS(plot != nullptr);
    return plot;
}

// The sum of the items' look revisions: it changes whenever one of them changed its look.
unsigned long lookOf(const QList<PlotItemAbstract*>& items)
{
    return std::accumulate(items.begin(), items.end(), 0UL,
                           [](unsigned long sum, const PlotItemAbstract* item) { return sum + item->lookRevision(); });
}

void setCursorShape(QWidget* canvas, Qt::CursorShape shape)
{
    if (canvas->cursor().shape() != shape) {
        canvas->setCursor(shape);
    }
}

void logFailure(const QObject* object, const char* what)
{
    LibUtils::log((QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(": ")
                   + QString::fromLocal8Bit(what))
                      .toStdWString(),
                  LibUtils::Error);
}

} // namespace

// The handled event types and their handlers, fixed before the program's main code runs.
struct PlotItemEditor::EventTable
{
    struct Entry
    {
        QEvent::Type type;
        EventHandler handler;
    };
    static constexpr std::array<Entry, 4> entries{{
        {QEvent::MouseMove, &PlotItemEditor::onMouseMove},
        {QEvent::MouseButtonPress, &PlotItemEditor::onMousePress},
        {QEvent::MouseButtonRelease, &PlotItemEditor::onMouseRelease},
        {QEvent::Leave, &PlotItemEditor::onLeave},
    }};

    static EventHandler handlerOf(QEvent::Type type) noexcept
    {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [type](const Entry& entry) { return entry.type == type; });
        return found == entries.end() ? nullptr : found->handler;
    }
};

PlotItemEditor::PlotItemEditor(QwtPlot* plot) : QObject(editorParent(plot)), m_plot(plot)
{
    qRegisterMetaType<QList<PlotItemAbstract*>>();
    plot->setAttribute(Qt::WA_MouseTracking, true);
    plot->canvas()->setAttribute(Qt::WA_MouseTracking, true);
    m_overlay = new PlotOverlay(plot->canvas(), this);
    plot->installEventFilter(this);
}

PlotItemEditor::~PlotItemEditor() = default;

QwtPlot* PlotItemEditor::plot() const
{
    VEXOR_EXPECTS(m_plot != nullptr);
    return m_plot;
}

bool PlotItemEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event == nullptr) {
        return false;
    }
    const EventHandler handler = EventTable::handlerOf(event->type());
    if (handler == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    try {
        return (this->*handler)(event);
    } catch (const std::exception& failure) {
        logFailure(this, failure.what());
        return false;
    }
}

QList<PlotItemAbstract*> PlotItemEditor::items() const
{
    QList<PlotItemAbstract*> result;
    for (QwtPlotItem* item : plot()->itemList(PlotItemAbstract::editableItemType)) {
        result.append(static_cast<PlotItemAbstract*>(item));
    }
    return result;
}

template <class Predicate> QList<PlotItemAbstract*> PlotItemEditor::itemsWhere(Predicate predicate) const
{
    QList<PlotItemAbstract*> result = items();
    result.erase(std::remove_if(result.begin(), result.end(),
                                [&predicate](const PlotItemAbstract* item) { return !predicate(*item); }),
                 result.end());
    return result;
}

QList<PlotItemAbstract*> PlotItemEditor::visibleItems() const
{
    return itemsWhere([](const PlotItemAbstract& item) { return item.isVisible(); });
}

QList<PlotItemAbstract*> PlotItemEditor::selectedItems() const
{
    return itemsInState(State::Selected);
}

QList<PlotItemAbstract*> PlotItemEditor::itemsInState(State state) const
{
    return itemsWhere([state](const PlotItemAbstract& item) { return item.state() == state; });
}

QList<PlotItemAbstract*> PlotItemEditor::hoveredItems() const
{
    return itemsWhere([](const PlotItemAbstract& item) { return item.isHovered(); });
}

QList<PlotItemAbstract*> PlotItemEditor::itemsAt(const QPoint& canvasPos) const
{
    const QPointF pos(canvasPos);
    return itemsWhere([&pos](const PlotItemAbstract& item) { return item.isVisible() && item.hitTest(pos); });
}

void PlotItemEditor::clearSelection()
{
    for (PlotItemAbstract* item : selectedItems()) {
        item->transit(State::Idle, QPoint(0, 0), Qt::LeftButton);
    }
    plot()->replot();
}

void PlotItemEditor::leaveAll()
{
    setCursorShape(plot()->canvas(), Qt::CrossCursor);
    for (PlotItemAbstract* item : hoveredItems()) {
        item->setHovered(boost::none);
    }
    plot()->replot();
}

void PlotItemEditor::updateOverlay()
{
    m_overlay->updateOverlay();
}

QPoint PlotItemEditor::canvasPosition(const QMouseEvent& event) const
{
    return plot()->canvas()->mapFrom(plot(), event.pos());
}

void PlotItemEditor::updateHover(const QPoint& canvasPos)
{
    const QList<PlotItemAbstract*> all = items();
    const unsigned long lookBefore = lookOf(all);
    const QList<PlotItemAbstract*> hits = itemsAt(canvasPos);
    setCursorShape(plot()->canvas(), hits.isEmpty() ? Qt::CrossCursor : Qt::SizeAllCursor);
    for (PlotItemAbstract* item : hoveredItems()) {
        if (!hits.contains(item)) {
            item->setHovered(boost::none);
        }
    }
    for (PlotItemAbstract* item : hits) {
        item->setHovered(canvasPos);
    }
    // The same picture needs no replot.
    if (lookOf(all) != lookBefore) {
        plot()->replot();
    }
}

bool PlotItemEditor::onMouseMove(QEvent* event)
{
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    const QPoint p = canvasPosition(mouse);
    const QList<PlotItemAbstract*> pressed = itemsInState(State::Pressed);
    const QList<PlotItemAbstract*> selected = itemsInState(State::Selected);
    const QList<PlotItemAbstract*> moving = itemsInState(State::Moving);
    if (pressed.isEmpty() && moving.isEmpty()) {
        updateHover(p);
        return false;
    }
    bool result = false;
    if (pressed.isEmpty()) {
        for (PlotItemAbstract* item : moving) {
            item->transit(State::Moving, p, mouse.button());
        }
    } else {
        for (PlotItemAbstract* item : pressed + selected) {
            result = item->transit(State::Moving, p, mouse.button()) || result;
        }
        if (result) {
            emit startItemMoving(pressed + selected);
        }
    }
    updateOverlay();
    plot()->replot();
    return result;
}

bool PlotItemEditor::onMousePress(QEvent* event)
{
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    const QPoint p = canvasPosition(mouse);
    QList<PlotItemAbstract*> hits = itemsAt(p);
    if (hits.isEmpty()) {
        return false;
    }
    const Qt::MouseButton button = mouse.button();
    if (button == Qt::RightButton) {
        for (PlotItemAbstract* item : hits) {
            item->transit(State::Pressed, p, button);
        }
        return false;
    }
    const QList<PlotItemAbstract*> selectedBefore = itemsInState(State::Selected);
    if (std::any_of(hits.begin(), hits.end(), [](const PlotItemAbstract* item) { return item->isExclusive(); })) {
        hits = {hits.front()};
    }
    bool multi = mouse.modifiers().testFlag(Qt::ControlModifier);
    for (PlotItemAbstract* item : hits) {
        if (item->state() == State::Idle || (item->state() == State::Selected && !item->isCheckable())) {
            item->transit(State::Pressed, p, button);
        } else if (item->state() == State::Selected) {
            item->transit(State::Idle, p, button);
        }
        multi = multi && item->isMultiSelectable();
    }
    // Previously selected items are pressed with the clicked one: a drag moves them all, and
    // the release decides which stay selected.
    if (multi || !selectedBefore.isEmpty()) {
        for (PlotItemAbstract* item : selectedBefore) {
            if (item->state() != State::Pressed) {
                item->transit(State::Pressed, p, button);
            }
        }
    }
    return false;
}

bool PlotItemEditor::onMouseRelease(QEvent* event)
{
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    const QPoint p = canvasPosition(mouse);
    const Qt::MouseButton button = mouse.button();
    if (itemsAt(p).isEmpty()) {
        for (PlotItemAbstract* item : itemsInState(State::Selected)) {
            item->transit(State::Idle, p, button);
        }
    }
    const QList<PlotItemAbstract*> pressed = itemsInState(State::Pressed);
    const QList<PlotItemAbstract*> moving = itemsInState(State::Moving);
    if (pressed.isEmpty() && moving.isEmpty()) {
        return false;
    }
    if (moving.isEmpty()) {
        const bool ctrl = mouse.modifiers().testFlag(Qt::ControlModifier);
        for (PlotItemAbstract* item : pressed) {
            item->transit(ctrl || item->hitTest(QPointF(p)) ? State::Selected : State::Idle, p, button);
        }
        return true;
    }
    for (PlotItemAbstract* item : moving) {
        item->transit(State::Selected, p, button);
    }
    emit endItemMoving(moving);
    return true;
}

bool PlotItemEditor::onLeave(QEvent*)
{
    for (PlotItemAbstract* item : hoveredItems()) {
        item->setHovered(boost::none);
    }
    plot()->replot();
    return false;
}

} // namespace Vostra::ZoningEditor
