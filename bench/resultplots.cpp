// The result plots over 96 chambers of 20,000 droplets whose positive counts run from 100 to
// 19,100, offscreen and shown at 800 x 600: a redraw of the concentration plot of the 96
// chambers, and of the uncertainty plot of one chamber (its curve, the band and the marks)
// and of the 96 chambers (the band and one dot each). Each redraw reads the published
// statistics and replots.
//
// build/bench/resultplots

#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/PositiveCounts.h"
#include "visualization/resultplots/ConcentrationPlotBar.h"
#include "visualization/resultplots/UDotPlot.h"

#include <qwt_plot_curve.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Vostra;
using Gui::Visualization::Dotplots::ConcentrationPlotBar;
using Gui::Visualization::Dotplots::UDotPlot;

namespace {

constexpr std::size_t chamberCount = 96;

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> ninetySixChambers()
{
    std::vector<TestSupport::ChamberCounts> counts;
    for (std::size_t c = 0; c < chamberCount; ++c) {
        counts.push_back({20000, 100 + 200 * c, 1.0 + static_cast<double>(c % 4)});
    }
    return TestSupport::dataSetOf(TestSupport::experimentWithPositiveCounts(counts));
}

QList<LibOrvid::Index> firstChambers(std::size_t count)
{
    QList<LibOrvid::Index> chambers;
    for (std::size_t c = 0; c < count; ++c) {
        chambers.append(LibOrvid::Index(c));
    }
    return chambers;
}

template <class Plot> void redrawShown(benchmark::State& state, Plot& plot, std::size_t chambers)
{
    plot.resize(800, 600);
    plot.show();
    plot.onChamberSelectionChanged(firstChambers(chambers));
    plot.changePopulationId(LibOrvidQt::Population::Index(0));
    QApplication::processEvents();
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        plot.redraw();
    }
    state.counters["dirty"] = plot.isDirty() ? 1 : 0;
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}

void BM_ConcentrationPlotRedraw96(benchmark::State& state)
{
    const auto dataSet = ninetySixChambers();
    ConcentrationPlotBar plot(dataSet.get(), nullptr);
    redrawShown(state, plot, chamberCount);
    state.counters["log_scale"] = plot.isScaleLog() ? 1 : 0;
}
BENCHMARK(BM_ConcentrationPlotRedraw96)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UncertaintyPlotRedrawOneChamber(benchmark::State& state)
{
    const auto dataSet = ninetySixChambers();
    UDotPlot plot(dataSet.get(), nullptr);
    redrawShown(state, plot, 1);
    state.counters["curve_points"] = static_cast<double>(plot.curve(0)->dataSize());
}
BENCHMARK(BM_UncertaintyPlotRedrawOneChamber)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UncertaintyPlotRedraw96(benchmark::State& state)
{
    const auto dataSet = ninetySixChambers();
    UDotPlot plot(dataSet.get(), nullptr);
    redrawShown(state, plot, chamberCount);
}
BENCHMARK(BM_UncertaintyPlotRedraw96)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplication(argc, argv);
}
