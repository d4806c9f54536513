#include "visualization/dotplots/AbstractDotplot.h"
#include "visualization/dotplots/CompensationDotplot2d.h"
#include "visualization/dotplots/DotCurve.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "guitestsupport/HeldWriteLock.h"
#include "testsupport/LogCapture.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_series_data.h>
#include <qwt_symbol.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QReadWriteLock>

#include <gtest/gtest.h>

#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace Vostra::Gui::Visualization::Dotplots {
namespace {

using LibOrvid::Index;
using LibOrvidQt::Data::ExperimentDataSet;

std::unique_ptr<ExperimentDataSet> dataSetOf(LibOrvidQt::Data::Experiment experiment)
{
    auto dataSet = std::make_unique<ExperimentDataSet>();
    const auto channels = experiment.channelCount();
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(channels)}, {}));
    return dataSet;
}

// A matrix that moves every point: 20 % of channel 0 spills into channel 2.
LibOrvid::Compensation spilloverMatrix()
{
    return LibOrvid::Compensation(std::vector<double>{1, 0, 0.2, 0, 1, 0, 0, 0, 1, 0, 0, 0});
}

// A plot of three curves in red, green and blue that extracts nothing.
class ThreeCurvePlot : public AbstractDotplot
{
public:
    explicit ThreeCurvePlot(ExperimentDataSet* dataSet) : AbstractDotplot(dataSet, false, nullptr) { createCurves(); }
    void extractDataForCurves(const std::vector<Index>&) override {}
    std::size_t curveCount() const override { return 3; }
    QColor curveColor(std::size_t i) const override { return QColor::fromHsv(static_cast<int>(i) * 120, 255, 255); }
    QString plotKind() const override { return QStringLiteral("three"); }
};

TEST(Dotplot, CurvesTakeTheDotAlphaAndSizeAndClassZeroLiesOnTop)
{
    const auto dataSet = dataSetOf(TestSupport::experimentWithDropletCounts({0, 1}, {2}));
    ThreeCurvePlot plot(dataSet.get());
    struct Case {
        int alpha;
        int penAlpha;
        int fillAlpha;
    };
    for (const Case c : {Case{250, 252, 250}, Case{0, 127, 0}, Case{255, 255, 255}}) {
        plot.m_dot_alpha = c.alpha;
        plot.m_dot_size = 5;
        plot.rebuildCurves();
        const QwtSymbol* symbol = plot.curve(1)->symbol();
        EXPECT_EQ(symbol->pen().color().alpha(), c.penAlpha) << c.alpha;
        EXPECT_EQ(symbol->brush().color().alpha(), c.fillAlpha) << c.alpha;
        EXPECT_EQ(symbol->brush().color().rgb(), QColor::fromHsv(120, 255, 255).rgb());
        EXPECT_EQ(symbol->size(), QSize(5, 5));
        EXPECT_EQ(symbol->style(), QwtSymbol::Ellipse);
        EXPECT_EQ(plot.curve(1)->style(), QwtPlotCurve::NoCurve);
        EXPECT_TRUE(plot.curve(1)->testRenderHint(QwtPlotItem::RenderAntialiased));
    }
    EXPECT_EQ(plot.curve(0)->z(), 10);
    EXPECT_EQ(plot.curve(1)->z(), 0);
    EXPECT_EQ(plot.curve(2)->z(), 0);
    EXPECT_EQ(plot.itemList(QwtPlotItem::Rtti_PlotCurve).size(), 3) << "a rebuild replaces the curves";
}

const std::wstring drawnLine = L"[0] Vostra::Gui::Visualization::Dotplots::CompensationDotplot2d drawn in ";

TEST(Dotplot, RedrawSkipsABusyDataSetAndDrawsWhenShownAfterwards)
{
    const auto dataSet = dataSetOf(TestSupport::experimentWithDropletCounts({0, 1, 2}, {3, 2}));
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    plot.resize(300, 200);
    LogCapture log;
    {
        TestSupport::HeldWriteLock writer(dataSet->lock());
        plot.setSelection(QList<Index>{Index(0), Index(1)});
        plot.redraw();
        EXPECT_TRUE(plot.isDirty());
        EXPECT_EQ(plot.nbOfRenderedCurves(), 0);
        EXPECT_EQ(log.text(), L"");
    }
    plot.show();
    EXPECT_FALSE(plot.isDirty());
    EXPECT_EQ(plot.nbOfRenderedCurves(), 1);
    EXPECT_EQ(log.count(drawnLine), 1u) << log.text();
    EXPECT_NE(log.text().find(L"ms"), std::wstring::npos);
}

TEST(Dotplot, StaleOrEmptySelectionsAndFailingTasks)
{
    const auto dataSet = dataSetOf(TestSupport::experimentWithDropletCounts({0, 1, 2}, {3, 2}));
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    plot.resize(300, 200);
    plot.show();
    plot.setSelection(QList<Index>{Index(0)});
    ASSERT_EQ(plot.nbOfRenderedCurves(), 1);

    LogCapture log;
    plot.setSelection(QList<Index>{Index(0), Index(2)});
    EXPECT_TRUE(plot.isDirty()) << "a chamber beyond the pipeline stops the redraw";
    EXPECT_EQ(plot.nbOfRenderedCurves(), 0);
    EXPECT_EQ(log.text(), L"");

    plot.setSelection(QList<Index>{});
    EXPECT_FALSE(plot.isDirty());
    EXPECT_EQ(plot.nbOfRenderedCurves(), 0);

    CompensationDotplot2d missingChannel(dataSet.get(), 0, 4, nullptr);
    missingChannel.resize(300, 200);
    missingChannel.show();
    missingChannel.setSelection(QList<Index>{Index(0)});
    EXPECT_TRUE(missingChannel.isDirty());
    EXPECT_EQ(log.count(L"[4] Vostra::Gui::Visualization::Dotplots::CompensationDotplot2d not drawn: invalid map<K, T> key"), 1u)
        << log.text();
}

TEST(CompensationDotplot, ChambersInSelectionOrderAndTheDarkCloudOnTop)
{
    const auto dataSet = dataSetOf(TestSupport::experimentWithDropletCounts({0, 1, 2}, {3, 2}));
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    EXPECT_EQ(plot.plotKind(), QStringLiteral("compensation_plot_Blue_Green"));
    plot.resize(300, 200);
    plot.show();
    plot.setSelection(QList<Index>{Index(1), Index(0)});
    ASSERT_EQ(plot.curve(0)->dataSize(), 5u);
    EXPECT_EQ(plot.curve(0)->sample(0), QPointF(100, 1000)) << "chamber 1's points first";
    EXPECT_EQ(plot.curve(0)->sample(2), QPointF(0, 1000));
    EXPECT_EQ(plot.curve(1)->dataSize(), 0u) << "without a matrix only the light cloud";
    EXPECT_EQ(plot.curve(0)->symbol()->brush().color().rgb(), QColor("#B2B2B2").rgb());

    plot.setCompensation(LibOrvid::Compensation(3));
    ASSERT_EQ(plot.curve(1)->dataSize(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(plot.curve(1)->sample(i), plot.curve(0)->sample(i)) << "the identity moves nothing";
    }
    EXPECT_GT(plot.curve(1)->z(), plot.curve(0)->z());
    EXPECT_EQ(plot.curve(1)->symbol()->brush().color().rgb(), QColor("#4B4F5D").rgb());

    plot.setCompensation(spilloverMatrix());
    EXPECT_EQ(plot.curve(1)->sample(0), QPointF(100, 980)) << "20 % of channel 0 taken off channel 2";
}

// The pixels of the canvas of a plot rendered at its size.
QImage canvasPicture(QwtPlot& plot)
{
    QImage image(plot.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    plot.render(&image);
    return image.copy(plot.canvas()->geometry());
}

double shareOfDifferentPixels(const QImage& a, const QImage& b, int tolerance)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance) {
                ++differing;
            }
        }
    }
    return static_cast<double>(differing) / (a.width() * a.height());
}

void useRasterFastPath(AbstractDotplot& plot, bool on)
{
    for (std::size_t i = 0; i < plot.curveCount(); ++i) {
        dynamic_cast<DotCurve&>(*plot.curve(i)).setRasterFastPath(on);
    }
}

// 200,000 droplets in four clusters (negative and positive in both channels), drawn once by
// the plot's raster path and once by Qwt's own symbols.
TEST(CompensationDotplot, RasterPictureIsQwtsPicture)
{
    // Wide clusters: a few dots per pixel, so that the stacking of transparent dots shows.
    // Two channels only, to keep the pipeline's share of the test small.
    const TestSupport::ChannelClusters wide{2000, 9000, 1500, 0.5};
    const auto dataSet = dataSetOf(TestSupport::ExperimentBuilder()
                                       .channels({0, 2})
                                       .clusters(0, wide)
                                       .clusters(2, wide)
                                       .chambers(10)
                                       .dropletsPerChamber(20000)
                                       .build());
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    plot.resize(600, 450);
    plot.show();
    plot.setCompensation(LibOrvid::Compensation(std::vector<double>{1, 0.2, 0, 1, 0, 0}));
    plot.setSelection(QList<Index>{Index(0), Index(1), Index(2), Index(3), Index(4), Index(5), Index(6), Index(7),
                                   Index(8), Index(9)});
    ASSERT_EQ(plot.curve(0)->dataSize(), 200000u);
    for (const int alpha : {250, 10}) {
        plot.m_dot_alpha = alpha;
        plot.redraw();
        const QImage fast = canvasPicture(plot);
        useRasterFastPath(plot, false);
        plot.replot();
        const QImage reference = canvasPicture(plot);
        const double differing = shareOfDifferentPixels(fast, reference, 8);
        EXPECT_LE(differing, 0.005) << "alpha " << alpha;
        std::cout << "alpha " << alpha << ": " << differing * 100 << " % of the pixels differ by more than 8, "
                  << shareOfDifferentPixels(fast, reference, 0) * 100 << " % at all\n";
        if (!qEnvironmentVariableIsEmpty("VEXOR_KEEP_PICTURES")) {
            fast.save(QStringLiteral("/tmp/dotplot_fast_%1.png").arg(alpha));
            reference.save(QStringLiteral("/tmp/dotplot_reference_%1.png").arg(alpha));
        }
        EXPECT_GT(shareOfDifferentPixels(reference, QImage(reference.size(), reference.format()), 8), 0.01)
            << "the picture shows dots";
    }
}

TEST(CompensationDotplot, ReplotsDrawTheKeptDotLayerAndZoomsComputeNoPoints)
{
    const auto dataSet = dataSetOf(TestSupport::ExperimentBuilder().channels({0, 1, 2}).chambers(3).build());
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    plot.resize(400, 300);
    plot.show();
    plot.setSelection(QList<Index>{Index(0), Index(1), Index(2)});
    const auto& light = dynamic_cast<const DotCurve&>(*plot.curve(0));
    QApplication::processEvents();
    canvasPicture(plot);
    const int composed = light.composedLayerCount();
    ASSERT_GE(composed, 1);
    const auto computed = plot.computedChamberCount();
    EXPECT_EQ(computed, 3u);

    plot.replot();
    canvasPicture(plot);
    EXPECT_EQ(light.composedLayerCount(), composed) << "nothing changed: the kept layer is drawn";

    plot.setAxisScale(QwtPlot::xBottom, 0, 5000);
    plot.replot();
    canvasPicture(plot);
    EXPECT_GT(light.composedLayerCount(), composed) << "a zoom maps the points again";
    EXPECT_EQ(plot.computedChamberCount(), computed) << "a zoom computes no points";

    plot.redraw();
    EXPECT_EQ(plot.computedChamberCount(), computed) << "a redraw over the same buffers computes nothing";
    dataSet->pipelines().setZoning(dataSet->experiment().zoning());
    plot.redraw();
    EXPECT_EQ(plot.computedChamberCount(), computed + 3) << "a pipeline change computes each chamber once";
}

TEST(CompensationDotplot, TheDarkCloudIsEveryDropletThroughTheMatrix)
{
    // A dense matrix with a translation that drives small values below zero.
    const LibOrvid::Compensation dense(std::vector<double>{1, 0.2, 0.05, 0.1, 1, 0.3, 0.02, 0.15, 1, 40, 25.5, 1010});
    TestSupport::ChannelClusters beyondSixteenBits;
    beyondSixteenBits.positive = 70000; // droplets the compact value table cannot hold
    for (const auto& [name, builder] : {
             std::make_pair("values within 16 bits", TestSupport::ExperimentBuilder().channels({0, 1, 2}).chambers(3)),
             std::make_pair("values beyond 16 bits",
                            TestSupport::ExperimentBuilder().channels({0, 1, 2}).chambers(2).clusters(2, beyondSixteenBits)),
         }) {
        const auto dataSet = dataSetOf(builder.build());
        const auto buffers = dataSet->pipelines().buffers();
        for (const auto& [x, y] : {std::make_pair(0, 2), std::make_pair(2, 1), std::make_pair(1, 1)}) {
            CompensationDotplot2d plot(dataSet.get(), x, y, nullptr);
            plot.resize(300, 200);
            plot.show();
            plot.setCompensation(dense);
            QList<Index> selection;
            for (std::size_t c = buffers->size(); c-- > 0;) {
                selection.append(Index(c));
            }
            plot.setSelection(selection);
            std::size_t i = 0;
            QVector<QPointF> all;
            for (const auto& chamber : selection) {
                for (const auto& droplet : buffers->droplets(static_cast<std::size_t>(chamber.chamberNumber()))) {
                    const QPointF expected(static_cast<double>(dense.applyToChannel(droplet.fluorescence, x)),
                                           static_cast<double>(dense.applyToChannel(droplet.fluorescence, y)));
                    ASSERT_LT(i, plot.curve(1)->dataSize()) << name;
                    ASSERT_EQ(plot.curve(1)->sample(i), expected) << name << ", channels " << x << " " << y << ", point " << i;
                    all.append(expected);
                    ++i;
                }
            }
            EXPECT_EQ(plot.curve(1)->dataSize(), i) << name;
            EXPECT_EQ(plot.curve(1)->boundingRect(), QwtPointSeriesData(all).boundingRect())
                << name << ": the default view is made from it";
        }
    }
}

TEST(CompensationDotplot, AMatrixChangeRedrawsTheLightCloudFromItsKeptLayer)
{
    const auto dataSet = dataSetOf(TestSupport::ExperimentBuilder().channels({0, 1, 2}).chambers(3).build());
    const QList<Index> chambers{Index(0), Index(1), Index(2)};
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    plot.resize(400, 300);
    plot.show();
    plot.setSelection(chambers);
    plot.setCompensation(LibOrvid::Compensation(3));
    canvasPicture(plot);
    const auto composedOf = [&plot](std::size_t i) { return dynamic_cast<const DotCurve&>(*plot.curve(i)).composedLayerCount(); };
    const int light = composedOf(0);
    const int dark = composedOf(1);
    ASSERT_GE(light, 1);
    const auto computed = plot.computedChamberCount();
    const QwtScaleDiv x = plot.axisScaleDiv(QwtPlot::xBottom);
    const QwtScaleDiv y = plot.axisScaleDiv(QwtPlot::yLeft);

    // 1 % of channel 0 into channel 2: the points move, the default view stays.
    const LibOrvid::Compensation slight(std::vector<double>{1, 0, 0.01, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    plot.setCompensation(slight);
    const QImage changed = canvasPicture(plot);
    ASSERT_EQ(plot.axisScaleDiv(QwtPlot::xBottom), x);
    ASSERT_EQ(plot.axisScaleDiv(QwtPlot::yLeft), y);
    EXPECT_EQ(composedOf(0), light) << "the light cloud's points and layer are kept";
    EXPECT_EQ(composedOf(1), dark + 1) << "the dark cloud is composed anew";
    EXPECT_EQ(plot.computedChamberCount(), computed + 3);

    // The picture of a plot that never saw the identity.
    CompensationDotplot2d fresh(dataSet.get(), 0, 2, nullptr);
    fresh.resize(400, 300);
    fresh.show();
    fresh.setSelection(chambers);
    fresh.setCompensation(slight);
    EXPECT_EQ(changed, canvasPicture(fresh));

    dataSet->pipelines().setZoning(dataSet->experiment().zoning());
    plot.redraw();
    canvasPicture(plot);
    EXPECT_EQ(composedOf(0), light + 1) << "new buffers: the light cloud is composed anew";
}

TEST(CompensationDotplot, VectorOutputKeepsQwtsSymbols)
{
    const auto dataSet = dataSetOf(TestSupport::experimentWithDropletCounts({0, 1, 2}, {3, 2}));
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    plot.resize(300, 200);
    plot.show();
    plot.setSelection(QList<Index>{Index(0), Index(1)});
    QTemporaryDir folder;
    const QString path = plot.saveVector(folder.path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray svg = file.readAll();
    EXPECT_EQ(svg.count("<image"), 0) << "no raster layer in a vector image";
    EXPECT_EQ(svg.count("<circle") + svg.count("<ellipse"), 5) << "one symbol per droplet" ;
    if (!qEnvironmentVariableIsEmpty("VEXOR_KEEP_PICTURES")) { QFile::copy(path, "/tmp/dotplot.svg"); }
}

TEST(ZoningDotPlot, DoubleClicksAndTheSettingsButton)
{
    const auto dataSet = dataSetOf(TestSupport::experimentWithDropletCounts({0, 1, 2}, {3, 2}));
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    plot.resize(400, 300);
    plot.show();
    plot.setSelection(QList<Index>{Index(0), Index(1)});
    EXPECT_EQ(plot.settingsButton()->geometry(), QRect(4, 272, 24, 24));
    plot.resize(500, 350);
    EXPECT_EQ(plot.settingsButton()->geometry(), QRect(4, 322, 24, 24));

    const double defaultUpper = plot.yMax();
    plot.setAxisScale(QwtPlot::yLeft, 0, 5 * defaultUpper);
    plot.replot();
    const QPoint inCanvas = plot.canvas()->geometry().center();
    QTest::mouseDClick(&plot, Qt::RightButton, Qt::NoModifier, inCanvas);
    EXPECT_EQ(plot.yMax(), 5 * defaultUpper) << "only the left button resets the view";
    QTest::mouseDClick(plot.canvas(), Qt::LeftButton, Qt::NoModifier, plot.canvas()->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(plot.yMax(), defaultUpper);
    EXPECT_EQ(plot.nbOfZoneItems(), 0);
}

} // namespace
} // namespace Vostra::Gui::Visualization::Dotplots
