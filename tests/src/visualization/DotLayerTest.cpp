#include "visualization/dotplots/DotCurve.h"
#include "visualization/dotplots/DotLayer.h"
#include "visualization/dotplots/Dotplot1d.h"
#include "visualization/dotplots/Dotplot2d.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/UniformThresholds.h"
#include "guitestsupport/PictureDifference.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/display/DotCloud.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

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
