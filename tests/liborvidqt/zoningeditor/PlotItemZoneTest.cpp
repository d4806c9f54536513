#include "PlotOnScreen.h"

#include <zoningeditor/PlotItemZone.h>

#include <QSignalSpy>

using Vostra::ZoningEditor::PlotItemZone;
using State = Vostra::ZoningEditor::StateMachine::State;

namespace {

// A plot showing 0..2000 on both axes with a square zone over 500..1500.
class ZoneItem : public PlotOnScreen
{
protected:
    PlotItemZone* zone =
        new PlotItemZone(&plot, {{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}}, QColor("#2B4B9B"));
};

TEST_F(ZoneItem, HitInsideAndWithinTenPixelsOfTheOutline)
{
    const QPointF edge = canvasAt(1500, 1000);
    const struct {
        QPointF pos;
        bool hit;
    } cases[] = {{canvasAt(1000, 1000), true}, {edge + QPointF(5, 0), true}, {edge + QPointF(15, 0), false},
                 {canvasAt(100, 100), false}};
    for (const auto& entry : cases) {
        EXPECT_EQ(zone->hitTest(entry.pos), entry.hit) << entry.pos.x() << "," << entry.pos.y();
    }
}

TEST_F(ZoneItem, SelectAndUnselectChangeTheLookSilently)
{
    QSignalSpy modified(zone, &PlotItemZone::checkStateModified);
    zone->select();
    EXPECT_EQ(zone->state(), State::Selected);
    EXPECT_EQ(zone->pen().color(), QColor("#f78c3e"));
    zone->unselect();
    EXPECT_EQ(zone->state(), State::Idle);
    EXPECT_EQ(modified.count(), 0);

    ASSERT_TRUE(zone->transit(State::Pressed, {}, Qt::LeftButton));
    ASSERT_TRUE(zone->transit(State::Selected, {}, Qt::LeftButton));
    EXPECT_EQ(modified.count(), 1);
}

TEST_F(ZoneItem, RefusesDragsAndOtherButtons)
{
    EXPECT_FALSE(zone->transit(State::Pressed, {}, Qt::RightButton));
    ASSERT_TRUE(zone->transit(State::Pressed, {}, Qt::LeftButton));
    EXPECT_FALSE(zone->transit(State::Moving, {5, 5}, Qt::LeftButton));
    EXPECT_EQ(zone->state(), State::Pressed);
}

TEST_F(ZoneItem, HighlightIsKeptOffASelectedZone)
{
    zone->highlight({});
    EXPECT_EQ(zone->pen().widthF(), 2.0);
    zone->select();
    zone->unhighlight();
    EXPECT_EQ(zone->pen().color(), QColor("#f78c3e"));
}

} // namespace
