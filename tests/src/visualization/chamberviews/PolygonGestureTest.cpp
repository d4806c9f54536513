// The right-click polygon gesture, the exclusion tool that implements it on a scene, and the
// mark item the tool asks for droplets.

#include "visualization/chamberviews/DrawableGraphicsItem.h"
#include "visualization/chamberviews/ExclusionHandler.h"

#include "visualization/chamberviews/PolygonBuckets.h"

#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace Vostra::OrvidGui::Vexor::Visualization {
namespace {

using Vertex = LibUtils::Polygon::Vertex;
using VertexSet = std::set<std::pair<int, int>>;

// The exclusion tool on a plain scene, with droplet marks of size 5 at given centres.
class SceneExclusionTool : public ExclusionHandler {
public:
    explicit SceneExclusionTool(std::vector<QPointF> droplets = {})
    {
        for (const QPointF& centre : droplets) {
            marks.addCross(centre, 5, QPen());
        }
    }
    ~SceneExclusionTool() override
    {
        if (isCreatingPolygon()) {
            finishPolygon();
        }
        removeAllPolygons();
    }

    void ctrlClick(QPointF point) { mousePressed(point, true, false); }
    void click(QPointF point) { mousePressed(point, false, false); }

    int lineItems() const { return itemsOf<QGraphicsLineItem>(); }
    int polygonItems() const { return itemsOf<QGraphicsPolygonItem>(); }

    QGraphicsScene scene;
    Gui::Visualization::ChamberWidgets::DrawableGraphicsItem marks;

protected:
    boost::optional<QPointF> dropletAt(QPointF point) const override { return marks.shapeAt(point); }
    void addItemToScene(QGraphicsItem* item) override { scene.addItem(item); }
    void removeItemFromScene(QGraphicsItem* item) override { scene.removeItem(item); }

private:
    template <class Item> int itemsOf() const
    {
        const auto items = scene.items();
        return static_cast<int>(std::count_if(items.begin(), items.end(), [](QGraphicsItem* item) {
            return item->type() == Item::Type;
        }));
    }
};

VertexSet vertexSet(const LibUtils::Polygon& polygon)
{
    VertexSet result;
    for (const Vertex& vertex : polygon.vertices()) {
        result.insert({vertex.x(), vertex.y()});
    }
    return result;
}

VertexSet octagonAround(int x, int y)
{
    VertexSet result;
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{
             {0, 6}, {4, 4}, {6, 0}, {4, -4}, {0, -6}, {-4, -4}, {-6, 0}, {-4, 4}}) {
        result.insert({x + dx, y + dy});
    }
    return result;
}

TEST(PolygonGesture, TwoVerticesDiscardTheEdge)
{
    SceneExclusionTool tool;
    tool.ctrlClick({10.4, 20.6});
    EXPECT_TRUE(tool.isCreatingPolygon());
    EXPECT_EQ(tool.lineItems(), 1);
    tool.click({30.5, 20});
    EXPECT_FALSE(tool.isCreatingPolygon());
    EXPECT_EQ(tool.lineItems(), 0);
    EXPECT_EQ(tool.polygonItems(), 0);
    EXPECT_TRUE(tool.polygons().empty());
}

TEST(PolygonGesture, ThreeControlClicksAndAPlainOneCloseAPolygonOfRoundedVertices)
{
    SceneExclusionTool tool;
    tool.ctrlClick({10.5, 2.5});
    tool.mouseMoved({25, 2}); // the edge follows the pointer until the next click
    tool.ctrlClick({40.2, 3.7});
    tool.ctrlClick({40, 30});
    EXPECT_EQ(tool.lineItems(), 3);
    tool.click({-9.5, 29.4});
    EXPECT_FALSE(tool.isCreatingPolygon());
    EXPECT_EQ(tool.lineItems(), 0);
    ASSERT_EQ(tool.polygons().size(), 1u);
    EXPECT_EQ(vertexSet(tool.polygons().front()), (VertexSet{{11, 3}, {40, 4}, {40, 30}, {-10, 29}}));
    EXPECT_EQ(tool.polygons().front().vertices().size(), 5u) << "a closed ring";
    EXPECT_EQ(tool.polygonItems(), 1);
}

TEST(PolygonGesture, FinishingDiscardsTheEdgesAndKeepsFinishedPolygons)
{
    SceneExclusionTool tool;
    tool.ctrlClick({0, 0});
    tool.ctrlClick({20, 0});
    tool.click({20, 20});
    tool.ctrlClick({50, 50});
    tool.ctrlClick({60, 50});
    tool.mouseMoved({60, 70});
    tool.finishPolygon();
    EXPECT_FALSE(tool.isCreatingPolygon());
    EXPECT_EQ(tool.lineItems(), 0);
    EXPECT_EQ(tool.polygonItems(), 1);
}

TEST(PolygonGesture, PlainClicksExcludeADropletAndRemoveThePolygonUnderThem)
{
    SceneExclusionTool tool({{20.4, 30.6}, {100, 100}});
    tool.click({50, 50}); // empty image
    EXPECT_EQ(tool.polygonItems(), 0);

    tool.click({21, 31}); // on the droplet, whose centre is rounded
    ASSERT_EQ(tool.polygons().size(), 1u);
    EXPECT_EQ(vertexSet(tool.polygons().front()), octagonAround(20, 31));
    tool.click({22, 33}); // inside the octagon
    EXPECT_EQ(tool.polygonItems(), 0);

    // A drawn polygon over the other droplet goes at the first click, droplet or not.
    tool.ctrlClick({90, 90});
    tool.ctrlClick({110, 90});
    tool.click({100, 110});
    tool.click({100, 100});
    EXPECT_EQ(tool.polygonItems(), 0);
    tool.click({100, 100});
    EXPECT_EQ(tool.polygonItems(), 1) << "the droplet is free again";
}

TEST(PolygonGesture, OctagonsGoOnlyAroundCentresOutsideEveryPolygon)
{
    SceneExclusionTool tool;
    tool.addPolygon(LibUtils::Polygon({{0, 0}, {0, 20}, {20, 20}, {20, 0}}));
    // Inside the square; outside; inside the octagon made for the centre before it; outside;
    // on the square's edge, which the experiment would not exclude.
    const std::vector<QPointF> centres{{10, 10}, {40, 10}, {42, 12}, {60.6, 10.4}, {20, 5}};
    tool.addDropletPolygonsOutsidePolygons(centres);
    ASSERT_EQ(tool.polygonCount(), 4);
    EXPECT_EQ(vertexSet(tool.polygons()[1]), octagonAround(40, 10));
    EXPECT_EQ(vertexSet(tool.polygons()[2]), octagonAround(61, 10));
    EXPECT_EQ(vertexSet(tool.polygons()[3]), octagonAround(20, 5));
    tool.addDropletPolygonsOutsidePolygons(centres);
    EXPECT_EQ(tool.polygonCount(), 4) << "every centre is covered now";
}

TEST(PolygonGesture, BucketsAnswerAsATestOfEveryPolygon)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-50, 550);
    std::uniform_int_distribution<int> extent(1, 40);
    std::vector<LibUtils::Polygon> polygons;
    for (int i = 0; i < 300; ++i) {
        const int x = coordinate(random);
        const int y = coordinate(random);
        polygons.emplace_back(std::vector<Vertex>{{x, y}, {x + extent(random), y}, {x, y + extent(random)}, {x - 3, y + 2}});
    }
    // One far larger than a bucket's limit, and one along the cells' lines.
    polygons.emplace_back(std::vector<Vertex>{{-100000, -100000}, {100000, -100000}, {-100000, -90000}});
    polygons.emplace_back(std::vector<Vertex>{{16, 16}, {32, 16}, {32, 32}, {16, 32}});
    Visualization::PolygonBuckets buckets(16);
    for (const auto& polygon : polygons) {
        buckets.add(polygon);
    }
    std::vector<Vertex> points{{16, 16}, {17, 17}, {31, 31}, {32, 24}, {0, -95000}, {-1, -1}};
    for (int i = 0; i < 3000; ++i) {
        points.emplace_back(coordinate(random), coordinate(random));
    }
    for (const Vertex& point : points) {
        const bool expected = std::any_of(polygons.begin(), polygons.end(),
                                          [&](const LibUtils::Polygon& polygon) { return polygon.contains(point); });
        ASSERT_EQ(buckets.anyContains(point), expected) << point.x() << ", " << point.y();
    }
}

TEST(DropletMarks, ShapeAtIsStrictlyInsideNineTenthsOfTheSize)
{
    Gui::Visualization::ChamberWidgets::DrawableGraphicsItem marks;
    marks.addCross({20, 30}, 5, QPen());
    marks.addCircle({24, 30}, 10, QPen(), QBrush());
    EXPECT_TRUE(marks.shapeAt({24.4, 30}) == QPointF(20, 30)) << "the first in insertion order";
    EXPECT_TRUE(marks.shapeAt({24.5, 30}) == QPointF(24, 30)) << "exactly 4.5 from the cross";
    EXPECT_FALSE(marks.shapeAt({33, 30})) << "exactly 9 from the circle";
    marks.addCross({1, 2}, 4, QPen());
    marks.addCross({1, 1}, 4, QPen());
    const auto centres = marks.shapeCentres();
    EXPECT_EQ(std::vector<QPointF>(centres.begin(), centres.end()),
              (std::vector<QPointF>{{1, 1}, {1, 2}, {20, 30}, {24, 30}}));
    marks.setImageSize({64, 48});
    EXPECT_EQ(marks.boundingRect(), QRectF(0, 0, 64, 48));
}

} // namespace
} // namespace Vostra::OrvidGui::Vexor::Visualization
