// The 2-D dot plot on the builder's experiment (20,000 droplets per chamber in six channels,
// threshold zoning common to all chambers), offscreen: a recolouring redraw of 48 and of 96 chambers,
// the same with the heat map shown, one mouse move of a threshold drag and of a polygon
// vertex drag, and applying the temporary zoning after a threshold move with three 2-D plots
// shown. Each prints the process's CPU time and the peak memory. Beside them, plain Qwt on the
// same 48 chambers: one QwtPlotCurve::Dots curve per chamber rendered by QwtPlotRenderer into
// an image of the plot's size; the run ends with the ratio of the 48-chamber redraw's time to
// plain Qwt's.
//
// All cores: build/bench/dotplot2d. One core: VEXOR_POOL_THREADS=1 taskset -c 0 build/bench/dotplot2d
// (VEXOR_POOL_THREADS sets the size of Qt's global thread pool).

#include "benchsupport/PoolFigures.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "datamodelsupport/UniformThresholds.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"
#include "visualization/dotplots/Dotplot2d.h"
#include "zoningeditor/PlotItemPolygon.h"
#include "zoningeditor/PlotItemThreshold.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace Vostra;
using Gui::Visualization::Dotplots::Dotplot2d;
using LibOrvid::Index;
namespace Zn = LibOrvidQt::Zoning;

namespace {

const std::vector<std::size_t> channels{0, 1, 2, 3, 4, 5};

Zn::PosNegThreshold thresholds(std::size_t chambers)
{
    return TestSupport::uniformThresholdZoning(channels, chambers, true, 4000);
}

// A data set of `chambers` chambers, made once per size.
LibOrvidQt::Data::ExperimentDataSet& dataSet(std::size_t chambers, bool polygons = false)
{
    static LibElectronicRecords::RuoService research;
    static std::map<std::pair<std::size_t, bool>, std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet>> made;
    auto& entry = made[{chambers, polygons}];
    if (!entry) {
        LibElectronicRecords::userService = &research;
        LibElectronicRecords::fileService = &research;
        auto experiment =
            TestSupport::ExperimentBuilder().chambers(chambers).dropletsPerChamber(20000).channels(channels).build();
        if (polygons) {
            Zn::Polygons zoning(channels, chambers, true);
            zoning.addZone(0, 2, QPolygonF({QPointF(500, 500), QPointF(3000, 500), QPointF(3000, 3000), QPointF(500, 3000)}));
            experiment.resetZoning(zoning);
        } else {
            experiment.resetZoning(thresholds(chambers));
        }
        entry = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
        entry->setExperiment(LibOrvidQt::Data::ExperimentContent(
            std::move(experiment), {L"", LibOrvid::Compensation(channels.size())}, {}));
    }
    return *entry;
}

QList<Index> firstChambers(std::size_t count)
{
    QList<Index> chambers;
    for (std::size_t c = 0; c < count; ++c) {
        chambers.append(Index(c));
    }
    return chambers;
}

void showOnScreen(Dotplot2d& plot, std::size_t chambers)
{
    plot.resize(800, 700);
    plot.setAxisScale(QwtPlot::xBottom, 0, 10000);
    plot.setAxisScale(QwtPlot::yLeft, 0, 10000);
    plot.show();
    for (int round = 0; round < 100 && !(plot.windowHandle() != nullptr && plot.windowHandle()->isExposed()); ++round) {
        QCoreApplication::processEvents();
    }
    plot.onChamberSelectionChanged(firstChambers(chambers));
    QCoreApplication::processEvents();
}

// Mean milliseconds per iteration of the last run of each, for the closing ratio.
double redraw48Milliseconds = 0;
double plainQwtMilliseconds = 0;

// Every redraw recolours: the colour mode alternates, so every chamber's dots are classified again.
void BM_Redraw(benchmark::State& state)
{
    const auto chambers = static_cast<std::size_t>(state.range(0));
    Dotplot2d plot(&dataSet(chambers), 0, 2, nullptr, true, true);
    showOnScreen(plot, chambers);
    if (state.range(1) != 0) {
        plot.updateHeatmapSettings({true, 1});
    }
    int mode = 0;
    const BenchSupport::ProcessCpuTime cpu;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        mode = 1 - mode;
        plot.setColorMode(mode); // redraws at once: the plot is visible
        plot.canvas()->repaint();
    }
    if (chambers == 48 && state.range(1) == 0 && state.iterations() > 0) {
        redraw48Milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6 / static_cast<double>(state.iterations());
    }
    state.counters["droplets"] = static_cast<double>(chambers * 20000);
    BenchSupport::reportPoolFigures(state, cpu);
}
BENCHMARK(BM_Redraw)->ArgsProduct({{48, 96}, {0, 1}})->ArgNames({"chambers", "heatmap"})->Unit(benchmark::kMillisecond);

// Plain Qwt on the same droplets: 48 curves of style Dots (channel 0 against channel 2, one
// per chamber, in the eight zone colours), rendered into an 800 x 700 image.
void BM_PlainQwtDots(benchmark::State& state)
{
    auto& data = dataSet(48);
    const auto buffers = data.pipelines().buffers();
    QwtPlot plot;
    plot.setAutoReplot(false);
    plot.setAxisScale(QwtPlot::xBottom, 0, 10000);
    plot.setAxisScale(QwtPlot::yLeft, 0, 10000);
    static const char* const colours[] = {"#4B4F5D", "#2B4B9B", "#67B32E", "#6DC6D9",
                                          "#E52620", "#A6539B", "#F3E600", "#B2B2B2"};
    std::vector<std::unique_ptr<QwtPlotCurve>> curves;
    for (std::size_t c = 0; c < 48; ++c) {
        QVector<QPointF> points;
        for (const auto& droplet : buffers->droplets(c)) {
            points.append(QPointF(static_cast<double>(droplet.fluorescence.at(0)),
                                  static_cast<double>(droplet.fluorescence.at(2))));
        }
        auto curve = std::make_unique<QwtPlotCurve>();
        curve->setStyle(QwtPlotCurve::Dots);
        curve->setPen(QColor(colours[c % 8]));
        curve->setSamples(points);
        curve->attach(&plot);
        curves.push_back(std::move(curve));
    }
    QwtPlotRenderer renderer;
    QImage image(800, 700, QImage::Format_ARGB32_Premultiplied);
    const BenchSupport::ProcessCpuTime cpu;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        image.fill(Qt::white);
        renderer.renderTo(&plot, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (state.iterations() > 0) {
        plainQwtMilliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6 / static_cast<double>(state.iterations());
    }
    for (auto& curve : curves) {
        curve->detach();
    }
    state.counters["droplets"] = 960000;
    BenchSupport::reportPoolFigures(state, cpu);
}
BENCHMARK(BM_PlainQwtDots)->Unit(benchmark::kMillisecond);

void sendMouse(QWidget& widget, QEvent::Type type, QPoint pos)
{
    QMouseEvent event(type, pos, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

QPoint pixelOf(const QwtPlot& plot, QPointF point)
{
    const QPoint onCanvas(qRound(plot.canvasMap(QwtPlot::xBottom).transform(point.x())),
                          qRound(plot.canvasMap(QwtPlot::yLeft).transform(point.y())));
    return plot.canvas()->mapTo(const_cast<QwtPlot*>(&plot), onCanvas);
}

// One mouse move of a drag, painted: the threshold line (polygons = 0) or a polygon vertex.
void BM_DragMove(benchmark::State& state)
{
    const bool polygons = state.range(0) != 0;
    Dotplot2d plot(&dataSet(48, polygons), 0, 2, nullptr, true, true);
    showOnScreen(plot, 48);
    const QPointF grabbed = polygons ? QPointF(3000, 3000) : QPointF(4000, 7000);
    QPoint pos = pixelOf(plot, grabbed);
    sendMouse(plot, QEvent::MouseButtonPress, pos);
    int step = 1;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        step = -step;
        pos.rx() += step * 3;
        sendMouse(plot, QEvent::MouseMove, pos);
        plot.canvas()->repaint();
    }
    sendMouse(plot, QEvent::MouseButtonRelease, pos);
    BenchSupport::reportPoolFigures(state, cpu);
}
BENCHMARK(BM_DragMove)->Arg(0)->Arg(1)->ArgName("polygon")->Unit(benchmark::kMillisecond);

// A threshold moved in the temporary zoning, then applied: the three plots redraw.
void BM_ApplyAfterThresholdMove(benchmark::State& state)
{
    auto& data = dataSet(48);
    std::vector<std::unique_ptr<Dotplot2d>> plots;
    for (const auto& [x, y] : {std::make_pair(0, 2), std::make_pair(0, 4), std::make_pair(2, 4)}) {
        plots.push_back(std::make_unique<Dotplot2d>(&data, x, y, nullptr, true, true));
        showOnScreen(*plots.back(), 48);
    }
    std::size_t value = 4000;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        state.PauseTiming();
        value = value == 4000 ? 4500 : 4000;
        boost::get<Zn::PosNegThreshold>(data.experiment().temporaryZoning()).setChannelThreshold(0, value);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        data.applyTemporaryZoning();
        for (auto& plot : plots) {
            plot->canvas()->repaint();
        }
    }
    BenchSupport::reportPoolFigures(state, cpu);
}
BENCHMARK(BM_ApplyAfterThresholdMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = BenchSupport::runWithApplicationAndSizedPool(argc, argv);
    if (redraw48Milliseconds > 0 && plainQwtMilliseconds > 0) {
        std::printf("48-chamber redraw %.2f ms, plain Qwt Dots %.2f ms: ratio %.2f\n", redraw48Milliseconds,
                    plainQwtMilliseconds, redraw48Milliseconds / plainQwtMilliseconds);
    }
    return result;
}
