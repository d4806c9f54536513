#include "PlotOnScreen.h"

#include <zoningeditor/PlotItemPolygon.h>

#include <QSignalSpy>

#include <memory>

using Vostra::ZoningEditor::PlotItemPolygon;
using State = Vostra::ZoningEditor::StateMachine::State;
using Vertices = QList<QPointF>;

namespace {

const Vertices square{{500, 500}, {1500, 500}, {1500, 1500}, {500, 1500}};
const Vertices triangle{{500, 500}, {1500, 500}, {1000, 1500}};

// A plot showing 0..2000 on both axes.
class PolygonItem : public PlotOnScreen
{
protected:
    PlotItemPolygon* polygon(const Vertices& vertices, bool withoutReference = false)
    {
        return new PlotItemPolygon(&plot, vertices, QColor(200, 40, 30), withoutReference, false);
    }

    QPoint at(double x, double y) const { return canvasAt(x, y).toPoint(); }

    // A right press and release without movement.
    void rightClick(PlotItemPolygon* item, QPoint pos)
    {
        ASSERT_TRUE(item->transit(State::Pressed, pos, Qt::RightButton));
        ASSERT_TRUE(item->transit(State::Selected, pos, Qt::RightButton));
    }
};

TEST_F(PolygonItem, HitOnVerticesAndNearEdgesButNotInside)
{
    PlotItemPolygon* item = polygon(square);
    // The tolerance is 10 pixels of the x axis, also along y: an upright edge shows it in pixels.
    const QPointF edge = canvasAt(1500, 1000);
    const struct {
        const char* name;
        QPointF pos;
        bool hit;
    } cases[] = {
        {"vertex", canvasAt(1500, 1500), true},
        {"18 px from a vertex on both axes", canvasAt(1500, 1500) + QPointF(18, -18), true},
        {"on an edge", edge, true},
        {"8 px off an edge, outside", edge + QPointF(8, 0), true},
        {"8 px off an edge, inside", edge + QPointF(-8, 0), true},
        {"12 px off an edge", edge + QPointF(12, 0), false},
        {"inside, far from the edges", canvasAt(1000, 1000), false},
        {"far outside", canvasAt(100, 1900), false},
        {"on the line of an edge beyond its end", canvasAt(1800, 500), false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(item->hitTest(entry.pos), entry.hit) << entry.name;
    }
}

TEST_F(PolygonItem, RightClickRemovesAVertexOrInsertsAnEdgeMidpoint)
{
    const struct {
        const char* name;
        Vertices before;
        QPointF click; // plot units
        QPointF offset; // pixels
        Vertices after;
    } cases[] = {
        {"vertex of a square", square, {1500, 1500}, {}, {{500, 500}, {1500, 500}, {500, 1500}}},
        {"near a vertex of a square", square, {500, 1500}, {-6, 6}, {{500, 500}, {1500, 500}, {1500, 1500}}},
        {"edge of a square, off its middle", square, {1300, 500}, {}, {{500, 500}, {1000, 500}, {1500, 500},
                                                                       {1500, 1500}, {500, 1500}}},
        {"closing edge of a square", square, {500, 800}, {}, {{500, 1000}, {500, 500}, {1500, 500}, {1500, 1500},
                                                               {500, 1500}}},
        {"vertex of a triangle, beyond its edges", triangle, {1000, 1500}, {0, -6}, triangle},
        {"edge of a triangle", triangle, {800, 500}, {}, {{500, 500}, {1000, 500}, {1500, 500}, {1000, 1500}}},
        {"inside a triangle", triangle, {1000, 900}, {}, triangle},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        PlotItemPolygon* item = polygon(entry.before);
        QSignalSpy updated(item, &PlotItemPolygon::polygonUpdatedVertices);
        QSignalSpy edited(item, &PlotItemPolygon::itemIsEdited);
        rightClick(item, at(entry.click.x(), entry.click.y()) + entry.offset.toPoint());
        EXPECT_EQ(item->vertices(), entry.after);
        const int changes = item->vertices() == entry.before ? 0 : 1;
        EXPECT_EQ(updated.count(), changes);
        EXPECT_EQ(edited.count(), changes);
        EXPECT_EQ(item->state(), State::Selected);
        EXPECT_EQ(item->pen().widthF(), 1.5);
        ASSERT_NE(item->referenceShape(), nullptr);
        EXPECT_EQ(item->referenceVertices(), entry.before);
        delete item;
    }
}

TEST_F(PolygonItem, RightReleaseAfterMovingEditsNothing)
{
    PlotItemPolygon* item = polygon(square);
    ASSERT_TRUE(item->transit(State::Pressed, at(1500, 1500), Qt::RightButton));
    EXPECT_FALSE(item->transit(State::Selected, at(1500, 1500) + QPoint(3, 0), Qt::RightButton));
    EXPECT_EQ(item->vertices(), square);
    EXPECT_EQ(item->state(), State::Pressed);
}

TEST_F(PolygonItem, DragNearAVertexMovesOnlyThatVertexAndOnAnEdgeTheWholePolygon)
{
    const double pixel = unitsPerPixel(QwtPlot::xBottom);
    {
        PlotItemPolygon* item = polygon(square);
        QSignalSpy updated(item, &PlotItemPolygon::polygonUpdatedVertices);
        const QPoint start = at(1500, 1500) + QPoint(5, 5);
        ASSERT_TRUE(item->transit(State::Pressed, start, Qt::LeftButton));
        ASSERT_TRUE(item->grabbedVertex());
        EXPECT_EQ(*item->grabbedVertex(), QPointF(1500, 1500));
        EXPECT_FALSE(item->transit(State::Moving, start, Qt::NoButton)) << "no movement, no move";
        ASSERT_TRUE(item->transit(State::Moving, at(1700, 1600), Qt::NoButton));
        ASSERT_TRUE(item->transit(State::Moving, at(1800, 1700), Qt::NoButton));
        const Vertices moved = item->vertices();
        EXPECT_NEAR(moved[2].x(), 1800, pixel);
        EXPECT_NEAR(moved[2].y(), 1700, pixel);
        EXPECT_EQ(moved[0], square[0]);
        EXPECT_EQ(moved[3], square[3]);
        EXPECT_EQ(updated.count(), 2);
        ASSERT_NE(item->referenceShape(), nullptr);
        EXPECT_EQ(item->referenceVertices(), square);
        delete item;
    }
    {
        PlotItemPolygon* item = polygon(square);
        QSignalSpy updated(item, &PlotItemPolygon::polygonUpdatedVertices);
        ASSERT_TRUE(item->transit(State::Pressed, at(1000, 500), Qt::LeftButton));
        EXPECT_FALSE(item->grabbedVertex());
        ASSERT_TRUE(item->transit(State::Moving, at(1100, 700), Qt::NoButton));
        const Vertices moved = item->vertices();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(moved[i].x() - square[i].x(), moved[0].x() - square[0].x(), 1e-9);
            EXPECT_NEAR(moved[i].y() - square[i].y(), moved[0].y() - square[0].y(), 1e-9);
        }
        EXPECT_NEAR(moved[0].x(), 600, pixel);
        EXPECT_NEAR(moved[0].y(), 700, pixel);
        EXPECT_EQ(item->shape().boundingRect(), QRectF(moved[0], moved[2]).normalized());
        EXPECT_EQ(updated.count(), 1);
        delete item;
    }
}

TEST_F(PolygonItem, WithoutReferenceNoDashedShapeIsEverMade)
{
    PlotItemPolygon* item = polygon(square, true);
    ASSERT_TRUE(item->transit(State::Pressed, at(1000, 500), Qt::LeftButton));
    ASSERT_TRUE(item->transit(State::Moving, at(1100, 700), Qt::NoButton));
    ASSERT_TRUE(item->transit(State::Selected, at(1100, 700), Qt::LeftButton));
    item->setReferenceVertices(triangle);
    rightClick(item, at(1100, 1700));
    EXPECT_EQ(item->referenceShape(), nullptr);
    EXPECT_EQ(plot.itemList().size(), 1);
}

TEST_F(PolygonItem, MarkerRadiiAreEqualInPixelsOnAWideCanvas)
{
    ASSERT_TRUE(setCanvasExtent(600, 300));
    const QwtScaleMap xMap = plot.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap yMap = plot.canvasMap(QwtPlot::yLeft);
    ASSERT_DOUBLE_EQ(xMap.pDist(), 2 * yMap.pDist());

    PlotItemPolygon* item = polygon(square);
    const QSizeF radii = item->markerRadii();
    EXPECT_FLOAT_EQ(radii.width(), 0.5 * 0.01 * 2000);
    EXPECT_FLOAT_EQ(radii.height(), 0.01 * 2000);
    EXPECT_FLOAT_EQ(radii.width() / xMap.sDist() * xMap.pDist(), radii.height() / yMap.sDist() * yMap.pDist());

    // The vertex near the cursor gets a marker twice as large.
    item->highlight(canvasAt(1500, 1500));
    const QRectF drawn = item->shape().boundingRect();
    EXPECT_FLOAT_EQ(drawn.right(), 1500 + 2 * radii.width());
    EXPECT_FLOAT_EQ(drawn.left(), 500 - radii.width());
}

TEST_F(PolygonItem, LooksFollowTheStateAndTheColour)
{
    PlotItemPolygon* item = polygon(square);
    EXPECT_EQ(item->pen().widthF(), 1.0);
    EXPECT_EQ(item->brush().color().alpha(), 120);
    EXPECT_EQ(item->z(), 20);
    EXPECT_TRUE(item->isExclusive());
    EXPECT_FALSE(item->isMultiSelectable());

    item->setColor(Qt::blue, true);
    EXPECT_EQ(item->brush().color(), QColor(0, 0, 255, 15));
    EXPECT_EQ(item->pen().color(), QColor(Qt::blue));

    item->setHovered(at(1000, 500));
    EXPECT_EQ(item->pen().widthF(), 3.0);
    EXPECT_EQ(item->brush().color().alpha(), 15);
    item->setHovered(boost::none);
    EXPECT_EQ(item->pen().widthF(), 1.0);
    EXPECT_EQ(item->shape().boundingRect(), QRectF(500, 500, 1000, 1000)) << "back to the plain outline";

    ASSERT_TRUE(item->transit(State::Pressed, at(1000, 500), Qt::LeftButton));
    ASSERT_TRUE(item->transit(State::Selected, at(1000, 500), Qt::LeftButton));
    EXPECT_EQ(item->pen().widthF(), 1.5);
    EXPECT_EQ(item->brush().color().alpha(), 60);
    EXPECT_GT(item->shape().boundingRect().width(), 1000) << "selected polygons show their vertex markers";
    ASSERT_TRUE(item->transit(State::Idle, {}, Qt::RightButton));
    EXPECT_EQ(item->shape().boundingRect(), QRectF(500, 500, 1000, 1000));
}

TEST_F(PolygonItem, PreviewClosesTheOutlineThroughThePointWithoutAddingIt)
{
    PlotItemPolygon* item = polygon(triangle, true);
    QSignalSpy edited(item, &PlotItemPolygon::itemIsEdited);
    QSignalSpy updated(item, &PlotItemPolygon::polygonUpdatedVertices);
    item->preview({1800, 1800});
    EXPECT_EQ(item->vertices(), triangle);
    EXPECT_EQ(item->shape().boundingRect(), QRectF(500, 500, 1300, 1300));
    ASSERT_TRUE(item->grabbedVertex());
    EXPECT_EQ(*item->grabbedVertex(), QPointF(1800, 1800));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(updated.count(), 0);
}

TEST_F(PolygonItem, RemoveAndPlotDestructionFreeTheReferenceShapeOnce)
{
    PlotItemPolygon* item = polygon(square);
    ASSERT_TRUE(item->transit(State::Pressed, at(1000, 500), Qt::LeftButton));
    ASSERT_TRUE(item->transit(State::Moving, at(1100, 700), Qt::NoButton));
    EXPECT_EQ(plot.itemList().size(), 2);
    item->remove();
    EXPECT_TRUE(plot.itemList().isEmpty());
    delete item;

    auto other = std::make_unique<QwtPlot>();
    auto* dragged = new PlotItemPolygon(other.get(), square, Qt::red, false, false);
    ASSERT_TRUE(dragged->transit(State::Pressed, {10, 10}, Qt::LeftButton));
    ASSERT_TRUE(dragged->transit(State::Moving, {20, 20}, Qt::NoButton));
    ASSERT_NE(dragged->referenceShape(), nullptr);
    other.reset(); // the sanitizer build catches a second delete
}

} // namespace
