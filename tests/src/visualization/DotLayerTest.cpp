#include "visualization/dotplots/DotCurve.h"
#include "visualization/dotplots/DotLayer.h"
#include "visualization/dotplots/Dotplot1d.h"
#include "visualization/dotplots/Dotplot2d.h"
#include "visualization/dotplots/PartedPointSeries.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/UniformThresholds.h"
#include "guitestsupport/PictureDifference.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/display/DotCloud.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>
#include <qwt_transform.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <random>

namespace Vostra::Gui::Visualization::Dotplots {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::ExperimentDataSet;

QList<Index> dotLayerChambers(int count)
{
    QList<Index> chambers;
    for (int i = 0; i < count; ++i) {
        chambers.append(Index(static_cast<std::uint64_t>(i)));
    }
    return chambers;
}

// Ten chambers of 20,000 droplets in wide clusters over channels 0 and 2, reaching across the
// thresholds: about a dot per pixel, so that the stacking of transparent dots and the order of
// the classes show.
std::unique_ptr<ExperimentDataSet> dotLayerDataSet()
{
    const TestSupport::ChannelClusters wide{3000, 8000, 2600, 0.5};
    auto experiment = TestSupport::ExperimentBuilder()
                          .channels({0, 2})
                          .clusters(0, wide)
                          .clusters(2, wide)
                          .chambers(10)
                          .dropletsPerChamber(20000)
                          .build();
    // Between the clusters: droplets in each of the four zones.
    experiment.resetZoning(TestSupport::uniformThresholdZoning({0, 2}, 10, true, 5500));
    return TestSupport::dataSetOf(std::move(experiment));
}

// The canvas of the plot rendered at its size.
QImage dotLayerCanvasPicture(QwtPlot& plot)
{
    QImage image(plot.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    plot.render(&image);
    return image.copy(plot.canvas()->geometry());
}

void useDotLayer(AbstractDotplot& plot, bool on)
{
    for (std::size_t i = 0; i < plot.curveCount(); ++i) {
        dynamic_cast<DotCurve&>(*plot.curve(i)).setRasterFastPath(on);
    }
}

// The plot's picture drawn through its dot layer against Qwt's own symbol drawing of the same
// curves, within the image tests' tolerance (a mean difference of `meanLimit` instead of 1
// where given).
void expectQwtsPicture(AbstractDotplot& plot, const std::string& what, double meanLimit = 1.0)
{
    useDotLayer(plot, true);
    plot.replot();
    const QImage layered = dotLayerCanvasPicture(plot);
    useDotLayer(plot, false);
    plot.replot();
    const QImage reference = dotLayerCanvasPicture(plot);
    useDotLayer(plot, true);
    const auto difference = TestSupport::pictureDifference(layered, reference);
    EXPECT_TRUE(meanLimit > 1.0 || difference.withinTolerance()) << what;
    EXPECT_LT(difference.mean, meanLimit) << what;
    EXPECT_LT(difference.strongShare, 0.005)
        << what << ": mean " << difference.mean << ", strongly differing " << difference.strongShare * 100 << " %";
    std::cout << what << ": mean difference " << difference.mean << ", " << difference.strongShare * 100
              << " % of the pixels differ strongly\n";
    QImage blank(reference.size(), QImage::Format_RGB32);
    blank.fill(reference.pixel(0, 0));
    EXPECT_GT(TestSupport::pictureDifference(reference, blank).strongShare, 0.05) << what << ": the picture shows dots";
    if (!qEnvironmentVariableIsEmpty("VEXOR_KEEP_PICTURES")) {
        layered.save(QString::fromStdString("/tmp/dotlayer_" + what + ".png"));
        reference.save(QString::fromStdString("/tmp/dotlayer_" + what + "_reference.png"));
    }
}

TEST(DotLayer, TwoDPlotsAndTheHeatMapDrawQwtsPicture)
{
    const auto session = TestSupport::ServiceSession::research();
    const auto dataSet = dotLayerDataSet();
    Dotplot2d plot(dataSet.get(), 0, 2, nullptr, true, true);
    plot.resize(600, 450);
    plot.show();
    plot.setAxisScale(QwtPlot::xBottom, 0, 12000);
    plot.setAxisScale(QwtPlot::yLeft, 0, 12000);
    plot.setColorMode(LibOrvidQt::FourColors);
    plot.setSelection(dotLayerChambers(10));
    ASSERT_GE(plot.nbOfRenderedCurves(), 3) << "several classes overlap";

    // At a low dot alpha the layer's 8-bit premultiplied colours round where many faint copies
    // stack: a mean of about 1.6 over the three channels, no pixel strongly apart.
    struct Case {
        const char* what;
        int alpha;
        bool heatmap;
        double meanLimit;
    };
    for (const Case& c : {Case{"2d_alpha250", 250, false, 1.0}, Case{"2d_alpha40", 40, false, 2.5},
                          Case{"heatmap", 250, true, 1.0}}) {
        plot.m_dot_alpha = c.alpha;
        plot.updateHeatmapSettings({c.heatmap, 1}); // redraws
        expectQwtsPicture(plot, c.what, c.meanLimit);
    }
}

TEST(DotLayer, OneDPlotsDrawQwtsPicture)
{
    const auto session = TestSupport::ServiceSession::research();
    const auto dataSet = dotLayerDataSet();
    Dotplot1d plot(dataSet.get(), 0, nullptr);
    plot.resize(600, 450);
    plot.show();
    plot.setColorMode(LibOrvidQt::FourColors);
    plot.setSelection(dotLayerChambers(10));
    ASSERT_GE(plot.nbOfRenderedCurves(), 2);
    expectQwtsPicture(plot, "1d_shuffled");
}

// A series' bounding rectangle is Qwt's over the same samples: parts of one to five points (the
// tail of an odd count), the extremes first, last or inside, no point at all.
TEST(DotLayer, SeriesBoundingRectanglesAreQwtsOverTheSamePoints)
{
    const std::vector<std::vector<QPointF>> partsOfCases[] = {
        {{QPointF(3, 4)}},
        {{QPointF(-7, 2), QPointF(5, -1)}},
        {{QPointF(1, 1), QPointF(2, 9), QPointF(-4, 3)}, {}, {QPointF(8, -6)}},
        {{QPointF(0, 0), QPointF(1, 1), QPointF(2, 2), QPointF(3, 3), QPointF(-9, 12)}},
        {{QPointF(10, 10), QPointF(1, 20), QPointF(2, 2), QPointF(30, 3)}, {QPointF(5, 5), QPointF(6, -50)}},
        {{}},
    };
    for (const auto& parts : partsOfCases) {
        std::vector<LibOrvidQt::PointSpan> spans;
        QVector<QPointF> all;
        for (const auto& part : parts) {
            spans.push_back({part.data(), part.size()});
            all += QVector<QPointF>(part.begin(), part.end());
        }
        const QRectF expected = QwtPointSeriesData(all).boundingRect();
        EXPECT_EQ(PartedPointSeries(spans).boundingRect(), expected) << all.size() << " points";
    }
}

QwtScaleMap dotLayerScaleMap(double s1, double s2, double p1, double p2, QwtTransform* transform = nullptr)
{
    QwtScaleMap map;
    map.setTransformation(transform);
    map.setScaleInterval(s1, s2);
    map.setPaintInterval(p1, p2);
    return map;
}

// The points' pixels are those of Qwt's point mapping, qRound of each map's transform, to the
// pixel: points around the raster's edges and half-pixel positions, a raster that does not start
// at the canvas's corner, an inverted and a logarithmic map, an empty scale interval.
TEST(DotLayer, PixelsAreQwtsRoundedTransforms)
{
    std::mt19937 engine(5);
    std::uniform_real_distribution<double> values(-600.0, 10600.0);
    std::vector<QPointF> points;
    for (int i = 0; i < 120000; ++i) {
        points.emplace_back(std::round(values(engine)), i % 3 == 0 ? values(engine) : std::round(values(engine)));
    }
    // Exactly on and around the half pixels of a 700-pixel map of [0, 10000].
    for (int k = -3; k < 704; ++k) {
        for (const double shift : {-1e-9, 0.0, 1e-9}) {
            const double s = (k + 0.5 + shift) * 10000.0 / 700.0;
            points.emplace_back(s, s);
        }
    }
    struct Case {
        const char* what;
        QwtScaleMap x;
        QwtScaleMap y;
        QRect bounds;
    };
    const std::vector<Case> cases{
        {"linear, y inverted", dotLayerScaleMap(0, 10000, 0, 700), dotLayerScaleMap(0, 10000, 600, 0), QRect(0, 0, 700, 600)},
        {"raster inside the canvas", dotLayerScaleMap(0, 10000, 0, 700), dotLayerScaleMap(0, 10000, 600, 0),
         QRect(37, 12, 600, 500)},
        {"raster above the canvas", dotLayerScaleMap(0, 10000, 0, 700), dotLayerScaleMap(0, 10000, 600, 0),
         QRect(-20, -3, 700, 600)},
        {"zoomed, fractional paint interval", dotLayerScaleMap(2500.5, 3100.25, 0.5, 699.5),
         dotLayerScaleMap(9000, 8000, 3.25, 590), QRect(0, 0, 700, 600)},
        {"logarithmic x", dotLayerScaleMap(1, 10000, 0, 700, new QwtLogTransform()), dotLayerScaleMap(0, 10000, 600, 0),
         QRect(0, 0, 700, 600)},
        {"empty x interval", dotLayerScaleMap(5000, 5000, 0, 700), dotLayerScaleMap(0, 10000, 600, 0), QRect(0, 0, 700, 600)},
    };
    for (const auto& c : cases) {
        std::vector<LibOrvidQt::PackedPixel> pixels;
        // Spans of other sizes than the parts the mapping is shared out in.
        mapDotPixels({{points.data(), 1000}, {points.data() + 1000, 37}, {points.data() + 1037, points.size() - 1037}},
                     c.x, c.y, c.bounds, pixels);
        ASSERT_EQ(pixels.size(), points.size()) << c.what;
        std::size_t inside = 0;
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // qRound's half up, in doubles: a value of a log scale at or below zero maps to no
            // number at all, which lies outside (where qRound's integers would overflow).
            const double column = std::floor(c.x.transform(points[i].x()) + 0.5) - c.bounds.left();
            const double row = std::floor(c.y.transform(points[i].y()) + 0.5) - c.bounds.top();
            const bool in = column >= 0 && column < c.bounds.width() && row >= 0 && row < c.bounds.height();
            inside += in ? 1 : 0;
            const auto expected = in ? LibOrvidQt::packedPixel(static_cast<int>(column), static_cast<int>(row))
                                     : LibOrvidQt::outsideRaster;
            if (pixels[i] != expected && wrong++ < 3) {
                ADD_FAILURE() << c.what << ": point (" << points[i].x() << ", " << points[i].y() << ") at " << pixels[i]
                              << " instead of " << expected;
            }
        }
        EXPECT_EQ(wrong, 0u) << c.what;
        EXPECT_GT(inside, 500u) << c.what << ": points inside";
        EXPECT_LT(inside, points.size()) << c.what << ": some outside";
    }
}

// A recolouring redraw classifies the kept points again and maps none; a replot that changes
// nothing composites nothing; a zoom maps the points again without computing them; a pipeline
// change computes them again.
TEST(DotLayer, RecolouringReusesThePointsAndTheirPixels)
{
    const auto session = TestSupport::ServiceSession::research();
    const auto dataSet = TestSupport::dataSetOf(TestSupport::ExperimentBuilder().channels({0, 1, 2}).chambers(3).build());
    Dotplot2d plot(dataSet.get(), 0, 2, nullptr, true, true);
    plot.resize(400, 300);
    plot.show();
    plot.setSelection(dotLayerChambers(3));
    dotLayerCanvasPicture(plot);
    const auto points = plot.dotCloud().pointsGeneration();
    const auto series = plot.dotCloud().seriesGeneration();
    const auto mappings = plot.dotLayer().pixelMappingCount();
    const int composed = plot.dotLayer().composedLayerCount();
    ASSERT_GE(composed, 1);
    std::size_t shown = 0;
    for (std::size_t k = 0; k < plot.curveCount(); ++k) {
        shown += plot.curve(k)->dataSize();
    }
    EXPECT_EQ(shown, plot.dotCloud().size()) << "every droplet in one curve";

    plot.setColorMode(LibOrvidQt::TwoColors);
    dotLayerCanvasPicture(plot);
    EXPECT_EQ(plot.dotCloud().pointsGeneration(), points) << "a recolouring computes no points";
    EXPECT_NE(plot.dotCloud().seriesGeneration(), series);
    EXPECT_EQ(plot.dotLayer().pixelMappingCount(), mappings) << "nor maps them";
    const int recoloured = plot.dotLayer().composedLayerCount();
    EXPECT_GT(recoloured, composed);

    plot.replot();
    dotLayerCanvasPicture(plot);
    EXPECT_EQ(plot.dotLayer().composedLayerCount(), recoloured) << "nothing changed: the kept layers are drawn";

    plot.setAxisScale(QwtPlot::xBottom, 0, 5000);
    plot.replot();
    dotLayerCanvasPicture(plot);
    EXPECT_EQ(plot.dotLayer().pixelMappingCount(), mappings + 1) << "a zoom maps the points again";
    EXPECT_EQ(plot.dotCloud().pointsGeneration(), points);

    const auto zoned = plot.dotCloud().seriesGeneration();
    dataSet->pipelines().setZoning(dataSet->experiment().zoning());
    plot.redraw();
    EXPECT_EQ(plot.dotCloud().pointsGeneration(), points) << "rezoned buffers, the same values: the points stand";
    EXPECT_NE(plot.dotCloud().seriesGeneration(), zoned) << "sorted by the new zones";

    dataSet->pipelines().setCompensation({L"", LibOrvid::Compensation({1, 0, 0, 0.2, 1, 0, 0, 0, 1, 0, 0, 0})});
    plot.redraw();
    EXPECT_NE(plot.dotCloud().pointsGeneration(), points) << "new values, new points";
}

} // namespace
} // namespace Vostra::Gui::Visualization::Dotplots
