// The central screen: building it, one mouse move over its stage menu (layout pass and
// repaint of the view) and bringing a page to the front with a selection of 48 rows.

#include "shell/CentralScreen.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "screens/plotexport/PlotExporter.h"
#include "shell/centraltabwidget/GraphicSceneWithClick.h"
#include "shell/centraltabwidget/Menu.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

#include <benchmark/benchmark.h>

namespace {

using Vostra::Gui::CentralScreen;
using Vostra::Gui::PlotExporter;
using Vostra::LibOrvidQt::Data::ExperimentDataSet;
using Vostra::LibOrvidQt::ExperimentMvc::SortedIndex;

// The data set and the exporter are made once outside the loop because every central screen
// borrows them by pointer. Each timed round therefore covers constructing one screen and, at the
// end of the loop body, destroying it.
void BM_Build(benchmark::State& state)
{
    ExperimentDataSet dataSet;
    PlotExporter exporter(&dataSet);
    for (auto _ : state) {
        CentralScreen central(&dataSet, &exporter);
        benchmark::DoNotOptimize(central.pages().size());
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_MouseMove(benchmark::State& state)
{
    ExperimentDataSet dataSet;
    PlotExporter exporter(&dataSet);
    CentralScreen central(&dataSet, &exporter);
    central.resize(1366, 768);
    central.show();
    // Handles the events that showing the screen has queued, so that they are not charged to the
    // first timed move.
    QApplication::processEvents();
    auto* scene = central.menu()->scene();
    QGraphicsView* view = central.menu()->view();
    bool onStage = false;
    for (auto _ : state) {
        onStage = !onStage;
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        // The two positions are (675, 40) and (915, 40) in scene coordinates. Alternating them
        // means that no move repeats the position before it.
        move.setScenePos(onStage ? QPointF(3 * 170 + 70 + 95, 40) : QPointF(4 * 170 + 140 + 95, 40));
        // sendEvent delivers the event before it returns, which is why the event can live on the
        // stack.
        QApplication::sendEvent(scene, &move);
        // repaint() paints at once, whereas update() would only queue the painting for an event
        // loop that does not run inside this loop.
        view->viewport()->repaint();
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_MouseMove)->Unit(benchmark::kMicrosecond);

void BM_BringPageToFront(benchmark::State& state)
{
    ExperimentDataSet dataSet;
    QList<SortedIndex> rows;
    for (std::uint64_t row = 0; row < 48; ++row) {
        rows.append(SortedIndex(row));
    }
    // The selection is in place before the central screen is built, so no selection change falls
    // into the timed part.
    dataSet.onChamberSelectionChanged(rows);
    PlotExporter exporter(&dataSet);
    CentralScreen central(&dataSet, &exporter);
    bool plots = false;
    for (auto _ : state) {
        plots = !plots;
        // Rounds alternate between item (2, 0) and item (3, 1), so each call asks for another page
        // than the call before it.
        central.openItem(plots ? 2 : 3, plots ? 0 : 1);
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_BringPageToFront)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
