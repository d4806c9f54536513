#pragma once
// The interaction state of an editable zoning item (idle, pressed, moving, selected) and the
// one fixed transition table that moves it from state to state through five handlers.

#include <QPoint>
#include <Qt>

namespace Vostra::ZoningEditor {

class StateMachine
{
public:
    enum State : int { Idle = 0, Pressed = 1, Moving = 2, Selected = 3 };

    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    virtual ~StateMachine() = default;

    State state() const noexcept { return m_state; }
    bool isHovered() const noexcept { return m_hovered; }

    // The only way the state changes. Looks the pair (state(), target) up in the table, sets
    // the state to target, then calls the pair's handler with pos and button, so that the
    // handler sees the target state. When the handler refuses, the former state is put back.
    // Returns the handler's answer. A pair outside the table (Idle to Moving, Moving to Idle,
    // Selected to Selected) is a broken contract and ends the process.
    bool transit(State target, const QPoint& pos, Qt::MouseButton button);

    // Whether the table holds the pair; callers keep to it.
    static bool hasTransition(State from, State to) noexcept;

protected:
    void setHoveredFlag(bool hovered) noexcept { m_hovered = hovered; }

    // The transition handlers; each answers whether the item accepts the transition.
    virtual bool toPressed(const QPoint& pos, Qt::MouseButton button);
    virtual bool toSelected(const QPoint& pos, Qt::MouseButton button);
    virtual bool toIdle(const QPoint& pos, Qt::MouseButton button);
    virtual bool toMoving(const QPoint& pos, Qt::MouseButton button);
    virtual bool toOther(const QPoint& pos, Qt::MouseButton button);

private:
    State m_state = Idle;
    bool m_hovered = false;
};

} // namespace Vostra::ZoningEditor
