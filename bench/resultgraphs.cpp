// The histogram page and the result graphs on the builder's experiment (48 chambers x 20,000
// droplets in six channels, threshold zoning common to all chambers) with eight populations,
// offscreen, on all cores: a page change of the histogram page over the 48 chambers, the
// per-chamber histogram writer (6 images), the uncertainty writer of one chamber (8 images),
// the concentration writer over the 48 chambers (8 images), and the whole plot export of the
// experiment through the analysis screen and the result graphs. Each prints the process's CPU
// time and the peak memory.
//
// build/bench/resultgraphs

#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "benchsupport/ThresholdZonedDataSet.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/dotplots/HistogramPlotsWidget.h"
#include "screens/experiment/ViewResultsGraphs.h"
#include "screens/plotexport/PlotExporter.h"
#include "screens/results/ViewResultsConcentrationGraphs.h"
#include "screens/results/ViewResultsUncertaintyGraph.h"
#include "screens/zoning/ZoningWidget.h"

#include <qwt_plot_renderer.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Vostra;
using LibOrvid::Index;
using LibOrvidQt::ExperimentMvc::SortedIndex;

namespace {

constexpr std::size_t chamberCount = 48;
constexpr std::size_t populationCount = 8;
const std::vector<std::size_t> channels{0, 1, 2, 3, 4, 5};

// Population p: the droplets positive in channel p mod 6, and from the seventh on also in the
// next channel.
LibOrvidQt::Data::ExperimentDataSet& dataSet()
{
    static const auto made = [] {
        auto result = BenchSupport::thresholdZonedDataSet(chamberCount, channels);
        for (std::size_t p = 0; p < populationCount; ++p) {
            std::size_t mask = std::size_t{1} << (p % 6);
            if (p >= 6) {
                mask |= std::size_t{1} << ((p + 1) % 6);
            }
            std::vector<std::size_t> zones;
            for (std::size_t zone = 0; zone < 64; ++zone) {
                if ((zone & mask) == mask) {
                    zones.push_back(zone);
                }
            }
            const auto added = result->addPopulation();
            result->experiment().population(added) = LibOrvidQt::Population::Population(
                std::move(zones), QStringLiteral("Target %1").arg(p + 1), QColor::fromHsv(static_cast<int>(45 * p), 200, 200));
            result->onPopulationUpdated(added);
        }
        return result;
    }();
    return *made;
}

QList<Index> allChambers()
{
    QList<Index> chambers;
    for (std::size_t c = 0; c < chamberCount; ++c) {
        chambers.append(Index(c));
    }
    return chambers;
}

void waitForExposure(QWidget& widget)
{
    for (int round = 0; round < 100 && !(widget.windowHandle() != nullptr && widget.windowHandle()->isExposed());
         ++round) {
        QCoreApplication::processEvents();
    }
}

// A user's page change on the histogram page, shown over all 48 chambers: page 2, page 1, ...
void BM_HistogramPageChange(benchmark::State& state)
{
    Gui::HistogramPlotsWidget page(&dataSet(), nullptr);
    page.resize(1600, 950);
    page.show();
    waitForExposure(page);
    page.processNewChannelConfiguration(dataSet().axisParameters());
    page.onChamberSelectionChanged(allChambers());
    page.loadNewPlotSets(LibOrvidQt::Data::makeDefaultPlotSets(channels).histogramSets());
    auto* zoning = page.zoningWidget();
    zoning->findChild<QPushButton*>(QStringLiteral("add_page_btn"))->click();
    QCoreApplication::processEvents();
    auto* next = zoning->findChild<QPushButton*>(QStringLiteral("next_page_btn"));
    auto* previous = zoning->findChild<QPushButton*>(QStringLiteral("previous_page_btn"));
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        (next->isEnabled() ? next : previous)->click();
        QCoreApplication::processEvents();
    }
    state.counters["pages"] = page.pageCount();
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_HistogramPageChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_HistogramChamberImages(benchmark::State& state)
{
    Gui::HistogramPlotsWidget page(&dataSet(), nullptr);
    page.resize(1600, 950);
    page.show();
    waitForExposure(page);
    page.processNewChannelConfiguration(dataSet().axisParameters());
    page.loadNewPlotSets(LibOrvidQt::Data::makeDefaultPlotSets(channels).histogramSets());
    QTemporaryDir folder;
    QwtPlotRenderer renderer;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        page.writeChamberImages(&renderer, {Index(7)}, folder.path() + QDir::separator(), QStringLiteral("Test_C1-A8"));
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_HistogramChamberImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The result graphs shown offscreen, as the export finds them.
struct Results {
    Results() : screen(&dataSet(), nullptr)
    {
        screen.resize(1600, 950);
        screen.show();
        waitForExposure(screen);
        screen.processNewChannelConfiguration(dataSet().axisParameters());
        QCoreApplication::processEvents();
    }
    Gui::ViewResultsGraphs screen;
};

void BM_UncertaintyChamberImages(benchmark::State& state)
{
    Results shown;
    QTemporaryDir folder;
    QwtPlotRenderer renderer;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        shown.screen.uncertaintyPage()->writeChamberImages(&renderer, {Index(7)}, folder.path() + QDir::separator(),
                                                           QStringLiteral("Test_C1-A8"));
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_UncertaintyChamberImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ConcentrationImages(benchmark::State& state)
{
    Results shown;
    QTemporaryDir folder;
    QwtPlotRenderer renderer;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        shown.screen.concentrationPage()->writeImages(&renderer, allChambers(), folder.path() + QStringLiteral("/"));
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_ConcentrationImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Every writer of every kind through the exporter, as the export stage asks for it.
void BM_ExportAllPlots(benchmark::State& state)
{
    Gui::PlotExporter exporter(&dataSet());
    Gui::AnalyseDataWidget analysis(&dataSet(), &exporter);
    Gui::ViewResultsGraphs results(&dataSet(), &exporter);
    analysis.resize(1920, 1000);
    analysis.show();
    waitForExposure(analysis);
    analysis.processNewChannelConfiguration(dataSet().axisParameters());
    analysis.loadNewPlotSets(LibOrvidQt::Data::makeDefaultPlotSets(channels));
    results.processNewChannelConfiguration(dataSet().axisParameters());
    QCoreApplication::processEvents();
    int images = 0;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        QTemporaryDir folder;
        exporter.exportAllPlots(folder.path());
        state.PauseTiming();
        images = 0;
        for (QDirIterator files(folder.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext(); files.next()) {
            ++images;
        }
        state.ResumeTiming();
    }
    state.counters["images"] = images;
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_ExportAllPlots)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplication(argc, argv);
}
