#include "zoningeditor/StateMachine.h"

#include <libutils/Contract.h>

#include <array>

namespace Vostra::ZoningEditor {

namespace {

using Handler = bool (StateMachine::*)(const QPoint&, Qt::MouseButton);

constexpr int stateCount = 4;

// Handler of each (from, to) pair, indexed [from][to]; null where the pair is not a transition.
struct TransitionTable
{
    std::array<std::array<Handler, stateCount>, stateCount> handlers{};
};

// The handlers are protected members; the table is built here, where they are reachable.
class StateMachineTable : public StateMachine
{
public:
    static const TransitionTable& table()
    {
        static const TransitionTable shared = [] {
            TransitionTable t;
            auto& h = t.handlers;
            h[Idle][Pressed] = &StateMachineTable::toPressed;
            h[Idle][Selected] = &StateMachineTable::toSelected;
            h[Idle][Idle] = &StateMachineTable::toOther;
            h[Pressed][Selected] = &StateMachineTable::toSelected;
            h[Pressed][Idle] = &StateMachineTable::toIdle;
            h[Pressed][Pressed] = &StateMachineTable::toOther;
            h[Pressed][Moving] = &StateMachineTable::toMoving;
            h[Selected][Idle] = &StateMachineTable::toIdle;
            h[Selected][Pressed] = &StateMachineTable::toPressed;
            h[Selected][Moving] = &StateMachineTable::toMoving;
            h[Moving][Moving] = &StateMachineTable::toMoving;
            h[Moving][Selected] = &StateMachineTable::toSelected;
            h[Moving][Pressed] = &StateMachineTable::toOther;
            return t;
        }();
        return shared;
    }
};

bool isState(int value) noexcept { return value >= 0 && value < stateCount; }

Handler handlerOf(StateMachine::State from, StateMachine::State to) noexcept
{
    return StateMachineTable::table().handlers[from][to];
}

} // namespace

bool StateMachine::hasTransition(State from, State to) noexcept
{
    return isState(from) && isState(to) && handlerOf(from, to) != nullptr;
}

bool StateMachine::transit(State target, const QPoint& pos, Qt::MouseButton button)
{
    VEXOR_EXPECTS(hasTransition(m_state, target));
    const Handler handler = handlerOf(m_state, target);
    const State former = m_state;
    m_state = target;
    if ((this->*handler)(pos, button)) {
        return true;
    }
    m_state = former;
    return false;
}

bool StateMachine::toPressed(const QPoint&, Qt::MouseButton) { return false; }
bool StateMachine::toSelected(const QPoint&, Qt::MouseButton) { return false; }
bool StateMachine::toIdle(const QPoint&, Qt::MouseButton) { return false; }
bool StateMachine::toMoving(const QPoint&, Qt::MouseButton) { return false; }
bool StateMachine::toOther(const QPoint&, Qt::MouseButton) { return false; }

} // namespace Vostra::ZoningEditor
