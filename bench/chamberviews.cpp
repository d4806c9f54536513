// The chamber image views on a full-size generated chamber with six channels (about 20,000
// droplets): showing another chamber with its marks and the repaint, rebuilding the 20,000
// marks, painting the view at fit, and turning about 10,000 population discs into pending
// exclusions (and, for comparison, the same with every polygon tested for each disc).

#include "benchsupport/GeneratedChamberDataSet.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "chambergen/ChamberGenerator.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidgui/helpers/DropletPolygon.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Vostra;
using Gui::Visualization::ChamberWidgets::ChamberWithAnnotationsWidget;
using Gui::Visualization::ChamberWidgets::ChamberWithPopulationWidget;
using LibOrvid::Index;

namespace {

// Two copies of the generated chamber in a data set, made once.
LibOrvidQt::Data::ExperimentDataSet& dataSet()
{
    static const auto made = [] {
        auto spec = ChamberGen::fullSizeChamber(6);
        spec.dustArtefacts = 20;
        return BenchSupport::generatedChamberDataSet(spec, 2);
    }();
    return *made;
}

template <class View> void showOnScreen(View& view)
{
    view.resize(1200, 900);
    view.show();
    // Painting needs the window exposed, which the platform reports through the event loop.
    for (int round = 0; round < 100 && !(view.windowHandle() != nullptr && view.windowHandle()->isExposed()); ++round) {
        QCoreApplication::processEvents();
    }
    view.onChamberSelectionChanged({Index(0)});
    view.viewport()->repaint();
}

void addFigures(benchmark::State& state, int marks)
{
    state.counters["marks"] = marks;
    BenchSupport::reportPeakMemory(state);
}

void BM_ShowAnotherChamber(benchmark::State& state)
{
    ChamberWithAnnotationsWidget view(&dataSet(), false, nullptr);
    showOnScreen(view);
    std::uint64_t chamber = 0;
    for (auto _ : state) {
        chamber = 1 - chamber;
        view.onChamberSelectionChanged({Index(chamber)});
        view.viewport()->repaint();
    }
    addFigures(state, view.numberOfAnnotations());
}
BENCHMARK(BM_ShowAnotherChamber)->Unit(benchmark::kMillisecond);

void BM_RedrawAnnotations(benchmark::State& state)
{
    ChamberWithAnnotationsWidget view(&dataSet(), false, nullptr);
    showOnScreen(view);
    for (auto _ : state) {
        view.onExclusionChanged();
    }
    addFigures(state, view.numberOfAnnotations());
}
BENCHMARK(BM_RedrawAnnotations)->Unit(benchmark::kMillisecond);

void BM_PaintAtFit(benchmark::State& state)
{
    ChamberWithAnnotationsWidget view(&dataSet(), false, nullptr);
    showOnScreen(view);
    for (auto _ : state) {
        view.viewport()->repaint();
    }
    addFigures(state, view.numberOfAnnotations());
}
BENCHMARK(BM_PaintAtFit)->Unit(benchmark::kMillisecond);

// Channel 0 anywhere, channel 1 up to 1020: about 10,000 droplets, most of the negatives of
// channel 1.
const QVector<QPointF> marked{{0, 0}, {20000, 0}, {20000, 1020}, {0, 1020}};

// The exclusion tool on a plain scene, for the search of every polygon per centre.
class SceneExclusionTool : public OrvidGui::Vexor::Visualization::ExclusionHandler {
public:
    ~SceneExclusionTool() override { removeAllPolygons(); }

protected:
    boost::optional<QPointF> dropletAt(QPointF) const override { return boost::none; }
    void addItemToScene(QGraphicsItem* item) override { scene.addItem(item); }
    void removeItemFromScene(QGraphicsItem* item) override { scene.removeItem(item); }

private:
    QGraphicsScene scene;
};

void BM_ExcludeCurrentPopulation(benchmark::State& state)
{
    ChamberWithPopulationWidget view(&dataSet(), nullptr);
    showOnScreen(view);
    view.onPopulationSelected(LibOrvidQt::PopulationSelection(QPolygonF(marked), 0, 1));
    for (auto _ : state) {
        state.PauseTiming();
        view.onResetExclusions(); // back to the stored exclusions: none
        QCoreApplication::processEvents();
        state.ResumeTiming();
        view.excludeCurrentPopulation();
    }
    addFigures(state, view.numberOfAnnotations());
    state.counters["octagons"] = static_cast<double>(view.drawnExclusionPolygons().size());
}
BENCHMARK(BM_ExcludeCurrentPopulation)->Unit(benchmark::kMillisecond);

// Dropping about 10,000 pending octagons again.
void BM_ResetManyPendingPolygons(benchmark::State& state)
{
    ChamberWithPopulationWidget view(&dataSet(), nullptr);
    showOnScreen(view);
    view.onPopulationSelected(LibOrvidQt::PopulationSelection(QPolygonF(marked), 0, 1));
    for (auto _ : state) {
        state.PauseTiming();
        view.excludeCurrentPopulation();
        QCoreApplication::processEvents(); // the scene prepares its new items, as between two clicks
        state.ResumeTiming();
        view.onResetExclusions();
    }
    addFigures(state, view.numberOfAnnotations());
}
BENCHMARK(BM_ResetManyPendingPolygons)->Unit(benchmark::kMillisecond);

// For comparison: the same octagons, each centre tested against every polygon in turn.
void BM_ExcludeByTestingEveryPolygon(benchmark::State& state)
{
    std::vector<QPointF> centres;
    const QPolygonF selection(marked);
    for (const auto& droplet : LibOrvidQt::Data::chamberDropletRange(&dataSet(), 0)) {
        if (LibOrvid::isInPolygon(droplet, selection, 0, 1)) {
            centres.emplace_back(droplet.position.x(), droplet.position.y());
        }
    }
    std::sort(centres.begin(), centres.end(), Gui::Visualization::ChamberWidgets::XThenY());
    for (auto _ : state) {
        state.PauseTiming();
        auto tool = std::make_unique<SceneExclusionTool>();
        state.ResumeTiming();
        for (const QPointF& centre : centres) {
            if (tool->polygonContaining(centre) == nullptr) {
                tool->addDropletPolygon(centre.toPoint());
            }
        }
        state.PauseTiming();
        tool.reset();
        state.ResumeTiming();
    }
    addFigures(state, static_cast<int>(centres.size()));
}
BENCHMARK(BM_ExcludeByTestingEveryPolygon)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplication(argc, argv);
}
