#include <zoningeditor/StateMachine.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Vostra::ZoningEditor::StateMachine;
using State = StateMachine::State;

namespace {

// Records each handler call with the state it saw, and answers as told.
class RecordingMachine : public StateMachine
{
public:
    bool accept = true;
    std::vector<std::string> calls;
    State seenState = Idle;
    QPoint seenPos;
    Qt::MouseButton seenButton = Qt::NoButton;

    // Reaches `state` through accepted transitions of the table, then forgets the calls.
    void reach(State state)
    {
        const bool wasAccepting = accept;
        accept = true;
        if (state == Moving) {
            transit(Pressed, {}, Qt::LeftButton);
            transit(Moving, {}, Qt::LeftButton);
        } else if (state != Idle) {
            transit(state, {}, Qt::LeftButton);
        }
        accept = wasAccepting;
        calls.clear();
    }

protected:
    bool toPressed(const QPoint& p, Qt::MouseButton b) override { return record("toPressed", p, b); }
    bool toSelected(const QPoint& p, Qt::MouseButton b) override { return record("toSelected", p, b); }
    bool toIdle(const QPoint& p, Qt::MouseButton b) override { return record("toIdle", p, b); }
    bool toMoving(const QPoint& p, Qt::MouseButton b) override { return record("toMoving", p, b); }
    bool toOther(const QPoint& p, Qt::MouseButton b) override { return record("toOther", p, b); }

private:
    bool record(const char* name, const QPoint& pos, Qt::MouseButton button)
    {
        calls.emplace_back(name);
        seenState = state();
        seenPos = pos;
        seenButton = button;
        return accept;
    }
};

struct Transition
{
    State from;
    State to;
    const char* handler;
};

const Transition transitionTable[] = {
    {State::Idle, State::Pressed, "toPressed"},     {State::Idle, State::Selected, "toSelected"},
    {State::Idle, State::Idle, "toOther"},          {State::Pressed, State::Selected, "toSelected"},
    {State::Pressed, State::Idle, "toIdle"},        {State::Pressed, State::Pressed, "toOther"},
    {State::Pressed, State::Moving, "toMoving"},    {State::Selected, State::Idle, "toIdle"},
    {State::Selected, State::Pressed, "toPressed"}, {State::Selected, State::Moving, "toMoving"},
    {State::Moving, State::Moving, "toMoving"},     {State::Moving, State::Selected, "toSelected"},
    {State::Moving, State::Pressed, "toOther"},
};

std::string label(const Transition& t)
{
    return std::to_string(t.from) + "->" + std::to_string(t.to);
}

} // namespace

TEST(StateMachineTest, StartsIdleAndNotHovered)
{
    RecordingMachine machine;
    EXPECT_EQ(machine.state(), State::Idle);
    EXPECT_FALSE(machine.isHovered());
}

TEST(StateMachineTest, EveryPairOfTheTableReachesItsHandlerWhichSeesTheTarget)
{
    for (const bool accept : {true, false}) {
        for (const Transition& t : transitionTable) {
            SCOPED_TRACE(label(t) + (accept ? " accepted" : " refused"));
            RecordingMachine machine;
            machine.reach(t.from);
            ASSERT_EQ(machine.state(), t.from);
            machine.accept = accept;

            EXPECT_EQ(machine.transit(t.to, QPoint(7, 9), Qt::RightButton), accept);

            ASSERT_EQ(machine.calls, std::vector<std::string>{t.handler});
            EXPECT_EQ(machine.seenState, t.to);
            EXPECT_EQ(machine.seenPos, QPoint(7, 9));
            EXPECT_EQ(machine.seenButton, Qt::RightButton);
            EXPECT_EQ(machine.state(), accept ? t.to : t.from);
        }
    }
}

TEST(StateMachineTest, TableHoldsExactlyThirteenPairs)
{
    int pairs = 0;
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            pairs += StateMachine::hasTransition(State(from), State(to)) ? 1 : 0;
        }
    }
    EXPECT_EQ(pairs, 13);
    EXPECT_FALSE(StateMachine::hasTransition(State::Idle, State::Moving));
    EXPECT_FALSE(StateMachine::hasTransition(State::Moving, State::Idle));
    EXPECT_FALSE(StateMachine::hasTransition(State::Selected, State::Selected));
    EXPECT_FALSE(StateMachine::hasTransition(State(4), State::Idle));
}

TEST(StateMachineTest, BaseHandlersRefuseEveryTransition)
{
    StateMachine machine;
    EXPECT_FALSE(machine.transit(State::Pressed, {}, Qt::LeftButton));
    EXPECT_FALSE(machine.transit(State::Selected, {}, Qt::LeftButton));
    EXPECT_FALSE(machine.transit(State::Idle, {}, Qt::LeftButton));
    EXPECT_EQ(machine.state(), State::Idle);
}

TEST(StateMachineDeathTest, PairsOutsideTheTableEndTheProcess)
{
    const Transition missing[] = {{State::Idle, State::Moving, ""},
                                  {State::Moving, State::Idle, ""},
                                  {State::Selected, State::Selected, ""}};
    for (const Transition& t : missing) {
        SCOPED_TRACE(label(t));
        EXPECT_DEATH(
            {
                RecordingMachine machine;
                machine.reach(t.from);
                machine.transit(t.to, {}, Qt::LeftButton);
            },
            "precondition");
    }
}
