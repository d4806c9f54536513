// The dot plots over the builder's 48 chambers x 20,000 droplets x 6 channels, offscreen: a
// compensation plot's redraw, painted, with a matrix that moves every point (1.92 M dots; the
// matrix alternates between two, so that every redraw computes its compensated points again),
// and the heat map's refill from the builder's cloud and from a cloud whose positive clusters
// lie at 65,400 in both channels, with the memory the refill takes above what the process held.
//
// All cores: build/bench/dotplots. One core: VEXOR_POOL_THREADS=1 taskset -c 0 build/bench/dotplots
// (VEXOR_POOL_THREADS sets the size of Qt's global thread pool).

#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/display/DotSeries.h"
#include "visualization/dotplots/CompensationDotplot2d.h"
#include "visualization/dotplots/Heatmap.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Vostra;
using Gui::Visualization::Dotplots::CompensationDotplot2d;
using Gui::Visualization::Dotplots::HeatmapData;
using LibOrvidQt::Data::ExperimentDataSet;

namespace {

constexpr std::size_t chamberCount = 48;
constexpr std::size_t dropletsPerChamber = 20000;

std::unique_ptr<ExperimentDataSet> dataSetOf(TestSupport::ExperimentBuilder builder)
{
    auto experiment = builder.channels({0, 1, 2, 3, 4, 5}).chambers(chamberCount).dropletsPerChamber(dropletsPerChamber).build();
    auto dataSet = std::make_unique<ExperimentDataSet>();
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(6)}, {}));
    return dataSet;
}

// A 6-channel matrix in which `share` of channel 0 spills into channel 2.
LibOrvid::Compensation spillover(double share)
{
    std::vector<double> values(6 * 6 + 6, 0.0);
    for (std::size_t i = 0; i < 6; ++i) {
        values[i * 6 + i] = 1.0;
    }
    values[0 * 6 + 2] = share; // C(2, 0)
    return LibOrvid::Compensation(values);
}

QList<LibOrvid::Index> everyChamber()
{
    QList<LibOrvid::Index> chambers;
    for (std::size_t c = 0; c < chamberCount; ++c) {
        chambers.append(LibOrvid::Index(c));
    }
    return chambers;
}

void BM_CompensationPlotRedraw(benchmark::State& state)
{
    const auto dataSet = dataSetOf(TestSupport::ExperimentBuilder());
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    plot.resize(800, 600);
    plot.show();
    plot.setCompensation(spillover(0.1));
    plot.setSelection(everyChamber());
    QApplication::processEvents();
    const LibOrvid::Compensation matrices[] = {spillover(0.2), spillover(0.1)};
    std::size_t turn = 0;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        plot.setCompensation(matrices[turn++ % 2]); // a visible plot redraws at once
        plot.canvas()->repaint(); // and paints the dots
    }
    state.counters["dots"] = static_cast<double>(plot.curve(0)->dataSize() + plot.curve(1)->dataSize());
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_CompensationPlotRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The refill of the heat map from the cloud of channels 0 and 2; "refill_peak_MiB" is the
// memory the refill took above what the process held before.
void refillHeatmap(benchmark::State& state, TestSupport::ExperimentBuilder builder)
{
    const auto dataSet = dataSetOf(std::move(builder));
    std::vector<LibOrvidQt::CompensationPoints> parts;
    const auto buffers = dataSet->pipelines().buffers();
    for (std::size_t c = 0; c < chamberCount; ++c) {
        parts.push_back(LibOrvidQt::chamberCompensationPoints(buffers->buffer(c), {0, 2}, nullptr));
    }
    const auto points = LibOrvidQt::concatenated(parts).current;
    const std::vector<LibOrvidQt::PointSpan> cloud{{points.constData(), static_cast<std::size_t>(points.size())}};
    const double before = BenchSupport::residentMiB();
    BenchSupport::resetPeakResident();
    const BenchSupport::ProcessCpuTime cpu;
    std::size_t stored = 0;
    for (auto _ : state) {
        const HeatmapData data(cloud, 1);
        stored = data.grid().storedCells();
        benchmark::DoNotOptimize(data.value(1000, 1000));
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["stored_cells"] = static_cast<double>(stored);
    state.counters["refill_peak_MiB"] = BenchSupport::peakResidentMiB() - before;
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}

void BM_HeatmapRefillBuilderCloud(benchmark::State& state)
{
    refillHeatmap(state, TestSupport::ExperimentBuilder());
}
BENCHMARK(BM_HeatmapRefillBuilderCloud)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeatmapRefillClustersAt65400(benchmark::State& state)
{
    const TestSupport::ChannelClusters high{1000, 65400, 100, 0.25};
    refillHeatmap(state, std::move(TestSupport::ExperimentBuilder().clusters(0, high).clusters(2, high)));
}
BENCHMARK(BM_HeatmapRefillClustersAt65400)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplicationAndSizedPool(argc, argv);
}
