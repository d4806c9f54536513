#include "visualization/dotplots/Heatmap.h"

#include <qwt_plot_spectrogram.h>

#include <gtest/gtest.h>

namespace Vostra::Gui::Visualization::Dotplots {
namespace {

TEST(Heatmap, ValuesFollowTheDensityAndTheScale)
{
    std::vector<QPointF> points;
    for (int i = 0; i < 50; ++i) {
        points.emplace_back(500 + i, 500);
    }
    points.emplace_back(1000, 20);
    const HeatmapData one(points, 1);
    EXPECT_EQ(one.grid().columns(), 111u);
    EXPECT_DOUBLE_EQ(one.value(520, 500), 0.91 * 10) << "the densest cell saturates at 1 - 9 x 0.01";
    EXPECT_EQ(one.value(1.1 * 1000 + 20, 500), 0.0) << "beyond the grid";
    EXPECT_EQ(one.value(-1, 500), 0.0);
    EXPECT_EQ(one.interval(Qt::ZAxis).minValue(), 0.0);
    EXPECT_EQ(one.interval(Qt::ZAxis).maxValue(), 1.0);
    EXPECT_FALSE(one.interval(Qt::XAxis).isValid());
    EXPECT_FALSE(one.interval(Qt::YAxis).isValid());

    // At scale 10 a density of 0.01 already takes the colour of 1.
    const HeatmapData ten(points, 10);
    const HeatmapColorMap colours;
    const QwtInterval range(0, 1);
    bool found = false;
    for (double x = 0; x < 1100 && !found; x += 10) {
        const double d = ten.grid().densityAt(x, 500);
        if (d >= 0.01 && d < 0.02) {
            found = true;
            EXPECT_GE(ten.value(x, 500), 1.0);
            EXPECT_LT(one.value(x, 500), 1.0);
            EXPECT_EQ(colours.rgb(range, ten.value(x, 500)), colours.rgb(range, 1.0));
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(colours.rgb(range, 0.0), QColor(Qt::white).rgb());
    EXPECT_EQ(colours.rgb(range, 1.0), QColor(204, 10, 0).rgb());
}

TEST(Heatmap, NothingToCountGivesZeroEverywhere)
{
    for (const auto& points : {std::vector<QPointF>{}, std::vector<QPointF>{{-5, 30}, {40, -1}}}) {
        const HeatmapData data(points, 1);
        EXPECT_TRUE(data.grid().empty());
        for (const double x : {0.0, 30.0, 40.0, 500.0}) {
            EXPECT_EQ(data.value(x, 30), 0.0);
        }
    }
    const HeatmapData far({{1000000, 5}, {100, 100}}, 1);
    EXPECT_EQ(far.grid().columns(), 12u) << "a point at 1,000,000 is left out";
}

TEST(Heatmap, TheLayerIsTransparentUntilShown)
{
    Heatmap heatmap;
    EXPECT_FALSE(heatmap.shown());
    EXPECT_EQ(heatmap.layer()->alpha(), 0);
    EXPECT_EQ(heatmap.layer()->z(), 1.0);
    heatmap.setVisible(true);
    EXPECT_TRUE(heatmap.shown());
    EXPECT_EQ(heatmap.layer()->alpha(), 150);
    EXPECT_FALSE(heatmap.isVisible()) << "the holder itself is never shown";
    heatmap.setScale(3);
    heatmap.setData(std::vector<QPointF>{{10, 10}});
    EXPECT_EQ(dynamic_cast<const HeatmapData*>(heatmap.layer()->data())->scale(), 3u);
    EXPECT_EQ(heatmap.valueInterval().maxValue(), 1.0);
}

} // namespace
} // namespace Vostra::Gui::Visualization::Dotplots
