// The explore screen over two copies of a full-size generated chamber in three channels (about
// 20,000 droplets), threshold zoning at 4000 and two populations, shown at 1900 x 1100 on
// chamber 0: a population chosen in the chooser until the three dot plots and the chamber
// image are repainted, and "Exclude" of one marked droplet until the same. Each prints the
// peak memory.
//
// build/bench/explorescreen

#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "chambergen/ChamberGenerator.h"
#include "datamodelsupport/GeneratedExperiment.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "screens/experiment/ExploreWidget.h"
#include "screens/explore/ChamberDisplay.h"
#include "screens/explore/ExploreChamberDisplay.h"
#include "screens/widgets/PopulationCombo.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Vostra;
using LibOrvid::Index;
using LibOrvidQt::ExperimentMvc::SortedIndex;

namespace {

LibOrvidQt::Data::ExperimentDataSet& dataSet()
{
    static const auto made = [] {
        LibOrvidQt::Data::registerDataSetMetaTypes();
        auto experiment =
            TestSupport::generatedExperiment(ChamberGen::generateChamber(ChamberGen::fullSizeChamber(3)), 2, L"Bench");
        // Positive in the third channel, and double positive in the first two.
        const std::vector<std::vector<std::size_t>> zones{{4, 5, 6, 7}, {3, 7}};
        for (const auto& populationZones : zones) {
            const auto population = experiment.addPopulation();
            experiment.population(population).zones = populationZones;
            experiment.population(population).color = QColor(QStringLiteral("#A6539B"));
        }
        const std::size_t channels = experiment.channelCount();
        auto result = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
        result->setExperiment(
            LibOrvidQt::Data::ExperimentContent(std::move(experiment), {L"", LibOrvid::Compensation(channels)}, {}));
        return result;
    }();
    return *made;
}

void showExposed(QWidget& widget)
{
    widget.show();
    for (int round = 0; round < 100 && !(widget.windowHandle() != nullptr && widget.windowHandle()->isExposed());
         ++round) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

struct Screen {
    Screen() : screen(&dataSet())
    {
        const auto axes = dataSet().axisParameters();
        screen.processNewChannelConfiguration(axes);
        screen.onAxisUpdated(axes);
        screen.checkPermissions();
        screen.resize(1900, 1100);
        showExposed(screen);
        screen.setChamberSelection({SortedIndex(0)});
        QCoreApplication::processEvents();
        screen.repaint();
        combo = screen.display()->populationCombo()->findChild<QComboBox*>();
        for (auto* button : screen.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Exclude")) {
                exclude = button;
            }
            if (button->text() == QStringLiteral("Restore")) {
                restore = button;
            }
        }
    }
    Gui::Visualization::ChamberWidgets::ChamberWithPopulationWidget& image()
    {
        return *screen.display()->chamberDisplay()->chamberView();
    }
    // A right click on the chamber's first droplet marks it for exclusion.
    void markFirstDroplet()
    {
        const auto& droplet = dataSet().experiment().chamber(Index(0)).droplets().front();
        const QPointF local = image().viewportTransform().map(QPointF(droplet.position.x(), droplet.position.y()));
        const QPointF global = image().viewport()->mapToGlobal(local.toPoint());
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(image().viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(image().viewport(), &release);
    }

    Gui::ExploreWidget screen;
    QComboBox* combo = nullptr;
    QPushButton* exclude = nullptr;
    QPushButton* restore = nullptr;
};

void BM_PopulationChosen(benchmark::State& state)
{
    Screen shown;
    int population = 1;
    for (auto _ : state) {
        population = 1 - population;
        shown.combo->setCurrentIndex(population);
        shown.screen.repaint();
    }
    state.counters["annotations"] = shown.image().numberOfAnnotations();
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_PopulationChosen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExcludeOneDroplet(benchmark::State& state)
{
    Screen shown;
    shown.combo->setCurrentIndex(0);
    shown.screen.repaint();
    for (auto _ : state) {
        state.PauseTiming();
        shown.markFirstDroplet();
        state.ResumeTiming();
        shown.exclude->click();
        shown.screen.repaint();
        state.PauseTiming();
        shown.restore->click();
        shown.screen.repaint();
        state.ResumeTiming();
    }
    state.counters["excluded_polygons_after_restore"] = static_cast<double>(dataSet().exclusionPolygons(0).size());
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_ExcludeOneDroplet)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplication(argc, argv);
}
