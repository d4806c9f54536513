// The 2-D dot-plot page of the analysis screen on the builder's experiment (48 chambers x 20,000
// droplets in six channels, threshold zoning common to all chambers), offscreen: a page change
// with all 48 chambers selected (the three plots redraw and repaint), one export image of one
// chamber, and the export of every chamber's three images through the plot exporter. Each
// prints the process's CPU time and the peak memory.
//
// All cores: build/bench/dotplot2dpage. One core: VEXOR_POOL_THREADS=1 taskset -c 0 build/bench/dotplot2dpage

#include "benchsupport/PoolFigures.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "benchsupport/ThresholdZonedDataSet.h"
#include "datamodelsupport/Dotplot2dPages.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "screens/dotplots/Dotplot2dWidget.h"
#include "screens/plotexport/PlotExporter.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_renderer.h>

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Vostra;
using LibOrvid::Index;
using LibOrvidQt::Data::Dotplot2DPage;
using TestSupport::Dotplot2dPages::bottomLeft;
using TestSupport::Dotplot2dPages::entry;
using TestSupport::Dotplot2dPages::topLeft;
using TestSupport::Dotplot2dPages::topRight;

namespace {

constexpr std::size_t chamberCount = 48;
const std::vector<std::size_t> channels{0, 1, 2, 3, 4, 5};

LibOrvidQt::Data::ExperimentDataSet& dataSet()
{
    static const auto made = BenchSupport::thresholdZonedDataSet(chamberCount, channels);
    return *made;
}

// The page over the data set, shown offscreen with its channels configured.
struct Page {
    explicit Page(std::vector<Dotplot2DPage> pages) : exporter(&dataSet())
    {
        screen = std::make_unique<Gui::Dotplot2dWidget>(&dataSet(), &exporter);
        screen->resize(1600, 1000);
        screen->show();
        for (int round = 0; round < 100 && !(screen->windowHandle() != nullptr && screen->windowHandle()->isExposed());
             ++round) {
            QCoreApplication::processEvents();
        }
        screen->processNewChannelConfiguration(dataSet().axisParameters());
        screen->loadNewPlotSets(std::move(pages));
        QCoreApplication::processEvents();
    }
    void repaintPlots() const
    {
        for (const auto& [cell, plot] : screen->plots()) {
            plot->canvas()->repaint();
        }
    }

    Gui::PlotExporter exporter;
    std::unique_ptr<Gui::Dotplot2dWidget> screen;
};

QList<Index> firstChambers(std::size_t count)
{
    QList<Index> chambers;
    for (std::size_t c = 0; c < count; ++c) {
        chambers.append(Index(c));
    }
    return chambers;
}

// Next and previous page in turn, each with other channel pairs: every plot redraws once.
void BM_PageChange(benchmark::State& state)
{
    Page page({{{topLeft, entry(0, 5)}, {topRight, entry(2, 4)}, {bottomLeft, entry(3, 1)}},
               {{topLeft, entry(0, 1)}, {topRight, entry(2, 1)}, {bottomLeft, entry(0, 2)}}});
    page.screen->onChamberSelectionChanged(firstChambers(chamberCount));
    QCoreApplication::processEvents();
    auto* next = page.screen->findChild<QPushButton*>(QStringLiteral("next_page_btn"));
    auto* previous = page.screen->findChild<QPushButton*>(QStringLiteral("previous_page_btn"));
    bool forward = true;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        (forward ? next : previous)->click();
        forward = !forward;
        page.repaintPlots();
    }
    BenchSupport::reportPoolFigures(state, cpu);
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// One image: a page of one plot, one chamber, a new chamber each time.
void BM_OneImage(benchmark::State& state)
{
    Page page({{{topLeft, entry(0, 5)}}});
    page.screen->onChamberSelectionChanged({Index(0)});
    QTemporaryDir folder;
    QwtPlotRenderer renderer;
    std::size_t chamber = 0;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        chamber = (chamber + 1) % chamberCount;
        if (!page.screen->exportTwoD(&renderer, {Index(chamber)}, QStringLiteral("Chamber"), folder.path())) {
            state.SkipWithError("the image was not written");
            break;
        }
    }
    BenchSupport::reportPoolFigures(state, cpu);
}
BENCHMARK(BM_OneImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plot export of every chamber: 48 chambers x 3 images through the exporter.
void BM_ExportAllChambers(benchmark::State& state)
{
    Page page({{{topLeft, entry(0, 5)}, {topRight, entry(2, 4)}, {bottomLeft, entry(3, 1)}}});
    page.screen->onChamberSelectionChanged({Index(0)});
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        QTemporaryDir folder;
        page.exporter.exportAllPlots(folder.path());
        const auto written = QDir(folder.filePath(QStringLiteral("Dotplot2D"))).entryList({QStringLiteral("*.png")});
        if (written.size() != static_cast<int>(chamberCount * 3)) {
            state.SkipWithError("not every image was written");
            break;
        }
    }
    BenchSupport::reportPoolFigures(state, cpu);
}
BENCHMARK(BM_ExportAllChambers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplicationAndSizedPool(argc, argv);
}
