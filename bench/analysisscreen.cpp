// The analysis screen on the builder's experiment (48 chambers x 20,000 droplets in six
// channels, threshold zoning common to all chambers), offscreen, on all cores: building the
// screen (over an empty data set), a selection
// change made in the chamber list with the "1D dot plot" tab shown (only that tab's plots
// redraw; the others stay dirty until shown), one 1-D image of one chamber, the six images of
// all chambers together, and the 1-D export of every chamber (48 x 6 images). Each prints the
// process's CPU time and the peak memory.
//
// build/bench/analysisscreen

#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "benchsupport/ThresholdZonedDataSet.h"
#include "gui/widgets/LeftMenu.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "screens/analysis/AnalyseDataPlotsWidget.h"
#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/dotplots/Dotplot1dWidget.h"
#include "screens/dotplots/Dotplot2dWidget.h"
#include "screens/plotexport/PlotExporter.h"

#include <qwt_plot_renderer.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Vostra;
using LibOrvid::Index;
using LibOrvidQt::ExperimentMvc::SortedIndex;

namespace {

constexpr std::size_t chamberCount = 48;
const std::vector<std::size_t> channels{0, 1, 2, 3, 4, 5};

LibOrvidQt::Data::ExperimentDataSet& dataSet()
{
    static const auto made = BenchSupport::thresholdZonedDataSet(chamberCount, channels);
    return *made;
}

QList<SortedIndex> rows(std::size_t first, std::size_t count)
{
    QList<SortedIndex> selected;
    for (std::size_t row = first; row < first + count; ++row) {
        selected.append(SortedIndex(static_cast<int>(row)));
    }
    return selected;
}

QList<Index> allChambers()
{
    QList<Index> chambers;
    for (std::size_t c = 0; c < chamberCount; ++c) {
        chambers.append(Index(c));
    }
    return chambers;
}

// The screen over the data set, shown offscreen on its "1D dot plot" tab, as an opened
// experiment leaves it.
struct Screen {
    Screen() : exporter(&dataSet()), screen(&dataSet(), &exporter)
    {
        screen.resize(1920, 1000);
        screen.show();
        for (int round = 0; round < 100 && !(screen.windowHandle() != nullptr && screen.windowHandle()->isExposed());
             ++round) {
            QCoreApplication::processEvents();
        }
        screen.processNewChannelConfiguration(dataSet().axisParameters());
        screen.loadNewPlotSets(LibOrvidQt::Data::makeDefaultPlotSets(channels));
        QCoreApplication::processEvents();
    }
    Gui::Dotplot1dWidget& page1d() { return *screen.plotsWidget()->dotplot1dPage(); }

    Gui::PlotExporter exporter;
    Gui::AnalyseDataWidget screen;
};

// Building the screen over an empty data set, as the central screen does at start-up.
void BM_BuildTheScreen(benchmark::State& state)
{
    LibOrvidQt::Data::ExperimentDataSet empty;
    Gui::PlotExporter exporter(&empty);
    for (auto _ : state) {
        Gui::AnalyseDataWidget screen(&empty, &exporter);
        benchmark::DoNotOptimize(screen.plotsWidget());
    }
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_BuildTheScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The user's selection in the chamber list: all 48 chambers, then all but the first, in turn.
void BM_SelectionChangeOnThe1dTab(benchmark::State& state)
{
    Screen shown;
    auto* menu = shown.screen.leftMenu();
    menu->setChamberSelection(rows(1, chamberCount - 1));
    QCoreApplication::processEvents();
    bool all = true;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        menu->setChamberSelection(all ? rows(0, chamberCount) : rows(1, chamberCount - 1));
        QCoreApplication::processEvents();
        all = !all;
    }
    int drawn = 0;
    for (const auto& [cell, plot] : shown.page1d().plots()) {
        drawn += plot->isDirty() ? 0 : 1;
    }
    int waiting = 0;
    for (const auto& [cell, plot] : shown.screen.plotsWidget()->dotplot2dPage()->plots()) {
        waiting += plot->isDirty() ? 1 : 0;
    }
    state.counters["1d_plots_drawn"] = drawn;
    state.counters["2d_plots_left_dirty"] = waiting;
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_SelectionChangeOnThe1dTab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The per-chamber writer for one chamber: six images, one per channel; the time per image is
// the total divided by six.
// Times `write(page, renderer, folder)` on the shown screen's 1-D page, writing into a
// temporary folder, and prints the process's CPU time and the peak memory.
template <typename Write>
void time1dImages(benchmark::State& state, Write write)
{
    Screen shown;
    QTemporaryDir folder;
    QwtPlotRenderer renderer;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        write(shown.page1d(), renderer, folder.path());
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}

void BM_OneChamberSix1dImages(benchmark::State& state)
{
    time1dImages(state, [](Gui::Dotplot1dWidget& page, QwtPlotRenderer& renderer, const QString& folder) {
        page.writeChamberImages(&renderer, {Index(7)}, folder + QDir::separator(), QStringLiteral("Test_C1-A8"));
    });
}
BENCHMARK(BM_OneChamberSix1dImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AllChambersSix1dImages(benchmark::State& state)
{
    time1dImages(state, [](Gui::Dotplot1dWidget& page, QwtPlotRenderer& renderer, const QString& folder) {
        page.writeAllChambersImages(&renderer, allChambers(), folder + QStringLiteral("/"), QStringLiteral("Test_"));
    });
}
BENCHMARK(BM_AllChambersSix1dImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The full export's 1-D part: the per-chamber writer once per chamber, as the plot exporter
// runs it.
void BM_Export1dOf48Chambers(benchmark::State& state)
{
    time1dImages(state, [](Gui::Dotplot1dWidget& page, QwtPlotRenderer& renderer, const QString& folder) {
        for (std::size_t c = 0; c < chamberCount; ++c) {
            page.writeChamberImages(&renderer, {Index(c)}, folder + QDir::separator(),
                                    QStringLiteral("Test_C1-A%1").arg(c + 1));
        }
    });
}
BENCHMARK(BM_Export1dOf48Chambers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplication(argc, argv);
}
