// The 1-D dot plot and the fluorescence histogram over the builder's chambers of 20,000
// droplets, offscreen: a shuffled 1-D redraw of 48 chambers (960,000 dots), one mouse move of
// a drag of one of its 48 threshold lines, and a histogram redraw of 50 chambers (1 M
// droplets).
//
// All cores: build/bench/dotplots1d. One core: VEXOR_POOL_THREADS=1 taskset -c 0 build/bench/dotplots1d
// (VEXOR_POOL_THREADS sets the size of Qt's global thread pool).

#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "visualization/dotplots/Dotplot1d.h"
#include "visualization/dotplots/HistogramPlot.h"
#include "zoningeditor/PlotItemThreshold.h"

#include <qwt_scale_map.h>

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Vostra;
using Gui::Visualization::Dotplots::Dotplot1d;
using Gui::Visualization::Dotplots::HistogramPlot;

namespace {

constexpr std::size_t dropletsPerChamber = 20000;

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSetWithChambers(std::size_t count)
{
    return TestSupport::dataSetOf(
        TestSupport::ExperimentBuilder().channels({0, 1, 2}).chambers(count).dropletsPerChamber(dropletsPerChamber).build());
}

QList<LibOrvid::Index> firstChambers(std::size_t count)
{
    QList<LibOrvid::Index> chambers;
    for (std::size_t c = 0; c < count; ++c) {
        chambers.append(LibOrvid::Index(c));
    }
    return chambers;
}

void BM_ShuffledDotplot1dRedraw(benchmark::State& state)
{
    const auto dataSet = dataSetWithChambers(48);
    Dotplot1d plot(dataSet.get(), 0, nullptr);
    plot.resize(800, 600);
    plot.show();
    plot.setSelection(firstChambers(48));
    QApplication::processEvents();
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        plot.redraw();
    }
    state.counters["threshold_lines"] = static_cast<double>(plot.thresholdItems().size());
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_ShuffledDotplot1dRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// Presses on the line of chamber 24 and moves it up and down by 50 units per event.
void BM_Dotplot1dThresholdDragMove(benchmark::State& state)
{
    const auto dataSet = dataSetWithChambers(48);
    Dotplot1d plot(dataSet.get(), 0, nullptr);
    plot.resize(1200, 800);
    plot.show();
    plot.setSelection(firstChambers(48));
    QApplication::processEvents();
    auto* line = plot.thresholdItems().at(24);
    line->setValue(3000);
    plot.replot();
    const QwtScaleMap x = plot.canvasMap(QwtPlot::xBottom);
    const QwtScaleMap y = plot.canvasMap(QwtPlot::yLeft);
    const double middle = (24.5) * dropletsPerChamber;
    const auto toPlot = [&](double value) {
        return plot.canvas()->mapTo(&plot, QPoint(static_cast<int>(x.transform(middle)), static_cast<int>(y.transform(value))));
    };
    const auto send = [&](QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, plot.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&plot, &event);
    };
    send(QEvent::MouseMove, toPlot(3000), Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, toPlot(3000), Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        const double value = 3000 + 50.0 * (step++ % 20);
        send(QEvent::MouseMove, toPlot(value), Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
    }
    state.counters["line_value"] = line->value();
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_Dotplot1dThresholdDragMove)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistogramRedraw1M(benchmark::State& state)
{
    const auto dataSet = dataSetWithChambers(50);
    HistogramPlot plot(dataSet.get(), 0, nullptr);
    plot.resize(800, 600);
    plot.show();
    plot.onChamberSelectionChanged(firstChambers(50));
    QApplication::processEvents();
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        plot.redraw();
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_HistogramRedraw1M)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplicationAndSizedPool(argc, argv);
}
