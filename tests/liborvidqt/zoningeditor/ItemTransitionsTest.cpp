// Every pair of the transition table on the real items, for each button and for a position
// equal to or away from the item's last one: which items accept, and what a refusal leaves.

#include "PlotOnScreen.h"

#include <zoningeditor/PlotItemPolygon.h>
#include <zoningeditor/PlotItemThreshold.h>
#include <zoningeditor/PlotItemZone.h>

#include <memory>
#include <string>

using Vostra::ZoningEditor::PlotItemAbstract;
using Vostra::ZoningEditor::PlotItemPolygon;
using Vostra::ZoningEditor::PlotItemThreshold;
using Vostra::ZoningEditor::PlotItemZone;
using State = Vostra::ZoningEditor::StateMachine::State;

namespace {

enum class Kind { Threshold, LockedThreshold, Polygon, Zone };
enum class Handler { ToPressed, ToSelected, ToIdle, ToMoving, ToOther };

const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Threshold:
        return "threshold";
    case Kind::LockedThreshold:
        return "locked threshold";
    case Kind::Polygon:
        return "polygon";
    case Kind::Zone:
        return "zone";
    }
    return "";
}

struct Pair
{
    State from;
    State to;
    Handler handler;
};

const Pair table[] = {
    {State::Idle, State::Pressed, Handler::ToPressed},     {State::Idle, State::Selected, Handler::ToSelected},
    {State::Idle, State::Idle, Handler::ToOther},          {State::Pressed, State::Selected, Handler::ToSelected},
    {State::Pressed, State::Idle, Handler::ToIdle},        {State::Pressed, State::Pressed, Handler::ToOther},
    {State::Pressed, State::Moving, Handler::ToMoving},    {State::Selected, State::Idle, Handler::ToIdle},
    {State::Selected, State::Pressed, Handler::ToPressed}, {State::Selected, State::Moving, Handler::ToMoving},
    {State::Moving, State::Moving, Handler::ToMoving},     {State::Moving, State::Selected, Handler::ToSelected},
    {State::Moving, State::Pressed, Handler::ToOther},
};

// What each item answers, from its handlers' rules: a threshold and a zone take the left
// button only; a locked threshold is never selected or moved; a zone never moves; a polygon
// takes any button but moves only to a new position and takes a right-button selection only
// at its last position (the vertex edit of a click).
bool accepts(Kind kind, Handler handler, Qt::MouseButton button, bool atLastPosition)
{
    const bool left = button == Qt::LeftButton;
    switch (handler) {
    case Handler::ToOther:
        return false;
    case Handler::ToPressed:
        return kind == Kind::Polygon || left;
    case Handler::ToIdle:
        return kind == Kind::Polygon || left;
    case Handler::ToSelected:
        if (kind == Kind::Polygon) {
            return left || (button == Qt::RightButton && atLastPosition);
        }
        return kind != Kind::LockedThreshold && left;
    case Handler::ToMoving:
        if (kind == Kind::Polygon) {
            return !atLastPosition;
        }
        return kind == Kind::Threshold;
    }
    return false;
}

// Which states an item can reach through the table at all.
bool reachable(Kind kind, State state)
{
    switch (state) {
    case State::Idle:
    case State::Pressed:
        return true;
    case State::Selected:
        return kind != Kind::LockedThreshold;
    case State::Moving:
        return kind == Kind::Threshold || kind == Kind::Polygon;
    }
    return false;
}

// A plot showing 0..2000 on both axes; the items lie across its middle.
class ItemTransitions : public PlotOnScreen
{
protected:
    std::unique_ptr<PlotItemAbstract> make(Kind kind)
    {
        switch (kind) {
        case Kind::Threshold:
        case Kind::LockedThreshold:
            return std::make_unique<PlotItemThreshold>(&plot, 1000, Qt::blue, Qt::Vertical,
                                                       kind == Kind::LockedThreshold);
        case Kind::Polygon:
            return std::make_unique<PlotItemPolygon>(&plot, QList<QPointF>{{500, 500}, {1500, 500}, {1000, 1500}},
                                                     Qt::red, false, false);
        case Kind::Zone:
            return std::make_unique<PlotItemZone>(
                &plot, QList<QPointF>{{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}}, Qt::green);
        }
        return nullptr;
    }

    // Takes the item to `state` through accepted transitions; answers whether it got there
    // and sets `last` to the position of its last accepted transition.
    bool reach(PlotItemAbstract& item, State state, QPoint& last)
    {
        const QPoint start = canvasAt(1000, 500).toPoint();
        last = QPoint(0, 0);
        if (state == State::Idle) {
            return true;
        }
        if (!item.transit(State::Pressed, start, Qt::LeftButton)) {
            return false;
        }
        last = start;
        if (state == State::Selected) {
            return item.transit(State::Selected, start, Qt::LeftButton);
        }
        if (state == State::Moving) {
            last = start + QPoint(10, 10);
            return item.transit(State::Moving, last, Qt::NoButton);
        }
        return true;
    }
};

const Kind kinds[] = {Kind::Threshold, Kind::LockedThreshold, Kind::Polygon, Kind::Zone};

TEST_F(ItemTransitions, EachItemReachesTheStatesItsHandlersAllow)
{
    for (const Kind kind : kinds) {
        for (const State state : {State::Idle, State::Pressed, State::Selected, State::Moving}) {
            auto item = make(kind);
            QPoint last;
            EXPECT_EQ(reach(*item, state, last), reachable(kind, state)) << nameOf(kind) << " to " << state;
        }
    }
}

TEST_F(ItemTransitions, EveryTablePairIsAcceptedOrRefusedAsTheItemsRulesSay)
{
    int checked = 0;
    for (const Kind kind : kinds) {
        for (const Pair& pair : table) {
            if (!reachable(kind, pair.from)) {
                continue;
            }
            for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::NoButton}) {
                for (const bool atLastPosition : {true, false}) {
                    SCOPED_TRACE(std::string(nameOf(kind)) + " " + std::to_string(pair.from) + "->" +
                                 std::to_string(pair.to) + " button " + std::to_string(button) +
                                 (atLastPosition ? " at the last position" : " elsewhere"));
                    auto item = make(kind);
                    QPoint last;
                    ASSERT_TRUE(reach(*item, pair.from, last));
                    const QPoint pos = atLastPosition ? last : last + QPoint(30, -20);
                    const QPainterPath shapeBefore = item->shape();
                    const QPen penBefore = item->pen();

                    const bool expected = accepts(kind, pair.handler, button, atLastPosition);
                    EXPECT_EQ(item->transit(pair.to, pos, button), expected);
                    EXPECT_EQ(item->state(), expected ? pair.to : pair.from);
                    if (!expected) {
                        EXPECT_EQ(item->shape(), shapeBefore) << "a refusal leaves the item untouched";
                        EXPECT_EQ(item->pen(), penBefore);
                    }
                    ++checked;
                }
            }
        }
    }
    // 13 pairs for the threshold and the polygon, 7 for the locked threshold (from Idle or
    // Pressed), 10 for the zone (not from Moving); three buttons, two positions each.
    EXPECT_EQ(checked, (13 + 7 + 13 + 10) * 3 * 2);
}

TEST_F(ItemTransitions, AThresholdSelectedByTheTableDrawsItsSelectedPen)
{
    auto item = make(Kind::Threshold);
    QPoint last;
    ASSERT_TRUE(reach(*item, State::Selected, last));
    EXPECT_EQ(item->pen().widthF(), 2.4) << "the handler sees the target state";
    ASSERT_TRUE(item->transit(State::Idle, last, Qt::LeftButton));
    EXPECT_EQ(item->pen().widthF(), 1.0);
}

TEST_F(ItemTransitions, PairsOutsideTheTableEndTheProcessOnEveryItem)
{
    const struct {
        State from;
        State to;
    } missing[] = {{State::Idle, State::Moving}, {State::Moving, State::Idle}, {State::Selected, State::Selected}};
    for (const Kind kind : kinds) {
        for (const auto& pair : missing) {
            if (!reachable(kind, pair.from)) {
                continue;
            }
            SCOPED_TRACE(std::string(nameOf(kind)) + " " + std::to_string(pair.from) + "->" + std::to_string(pair.to));
            auto item = make(kind);
            QPoint last;
            ASSERT_TRUE(reach(*item, pair.from, last));
            EXPECT_DEATH(item->transit(pair.to, last, Qt::LeftButton), "precondition");
        }
    }
}

} // namespace
