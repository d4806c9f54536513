#include <zoningeditor/PlotItemZone.h>

#include <qwt_plot.h>
#include <qwt_scale_map.h>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using Vostra::ZoningEditor::PlotItemZone;
using State = Vostra::ZoningEditor::StateMachine::State;

namespace {

// A plot showing 0..2000 on both axes with a square zone over 500..1500.
class ZoneItem : public ::testing::Test
{
protected:
    ZoneItem()
    {
        plot.setAutoReplot(false);
        plot.resize(620, 400);
        plot.setAxisScale(QwtPlot::xBottom, 0, 2000);
        plot.setAxisScale(QwtPlot::yLeft, 0, 2000);
        plot.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&plot));
        plot.updateAxes();
        plot.replot();
        zone = new PlotItemZone(&plot, {{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}}, QColor("#2B4B9B"));
    }

    QPointF canvasAt(double x, double y) const
    {
        return {plot.canvasMap(QwtPlot::xBottom).transform(x), plot.canvasMap(QwtPlot::yLeft).transform(y)};
    }

    QwtPlot plot;
    PlotItemZone* zone = nullptr;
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
