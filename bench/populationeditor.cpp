// The population editor on an experiment of 48 chambers x 20,000 droplets over Blue, Green and
// Red, zoned by thresholds, with eight populations and all chambers selected, through its
// controls: a click on a row of the zone table until the viewer tab shown (tab:0 the rosace,
// tab:1 the three 2-D dot plots) has been repainted with the pick, counting the paints of the
// tabs that stay hidden ("hidden_paints", none expected), and APPLY of an edited population
// until its tables and viewers show the stored population.
//
// All cores: build/bench/populationeditor. One core: VEXOR_POOL_THREADS=1 taskset -c 0 build/bench/populationeditor

#include "benchsupport/PoolFigures.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "benchsupport/ThresholdZonedDataSet.h"

#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"
#include "screens/dotplots/Dotplot3dWidget.h"
#include "screens/explore/DotplotTripletHolder.h"
#include "screens/populations/PopulationEditor.h"
#include "screens/populations/ZoneSelector.h"
#include "screens/populations/ZonesPosititySelector.h"
#include "visualization/dotplots/Dotplot2dWithZones.h"
#include "visualization/rosace/Rosace.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <qwt_plot_canvas.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Vostra;
using Gui::Populations::ZoneSelector;

namespace {

constexpr std::size_t chamberCount = 48;

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    // Watches the widget and the descendants it has at this moment; children created later are not
    // counted. As parts are watched separately, one repaint of a viewer can add several to the
    // count.
    void watch(QWidget* widget)
    {
        widget->installEventFilter(this);
        for (auto* child : widget->findChildren<QWidget*>()) {
            child->installEventFilter(this);
        }
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        // The base class returns false, so the event still reaches its widget and watching does
        // not alter the painting.
        return QObject::eventFilter(watched, event);
    }
};

// The shown editor with its data set, session and paint counter, built anew for each run of a
// benchmark function. The constructor fills the data set before the editor is created, and starts
// to watch the hidden viewers only once the wanted tab is in front.
struct Setting {
    explicit Setting(ZoneSelector::Tab shownTab)
        : dataSet(BenchSupport::thresholdZonedDataSet(chamberCount, {0, 2, 4})), tab(shownTab)
    {
        session.loginWithAllPermissions(L"admin");
        // Adds only what is missing to reach eight. The population at position 3 gets zone 3 and
        // the name "Target 4". It is changed in place through a reference, so the data set is told
        // of the change afterwards.
        while (dataSet->populationCount() < 8) {
            const auto index = dataSet->addPopulation();
            auto& population = dataSet->experiment().population(index);
            population.zones = {index.position % 8};
            population.name = QStringLiteral("Target %1").arg(index.position + 1);
            dataSet->onPopulationUpdated(index);
        }
        editor = std::make_unique<Gui::Populations::PopulationEditor>(dataSet.get());
        editor->resize(1600, 950);
        editor->processNewChannelConfiguration(dataSet->axisParameters());
        editor->updateAxis(dataSet->axisParameters());
        QList<LibOrvid::Index> chambers;
        for (std::size_t c = 0; c < chamberCount; ++c) {
            chambers.append(LibOrvid::Index(c));
        }
        editor->onChamberSelectionChanged(chambers);
        editor->show();
        // The result is dropped on purpose: a window not exposed in time does not stop the run.
        static_cast<void>(QTest::qWaitForWindowExposed(editor.get()));
        zones = editor->zoneSelector();
        zones->tabs()->setCurrentIndex(tab);
        // Handles the events of the tab change before the counter is attached, so those paints are
        // not taken for hidden ones.
        QApplication::processEvents();
        // The viewer of the other tab is watched, together with the positivity selector and the
        // 3-D plot, which are shown on neither of the two measured tabs.
        if (tab == ZoneSelector::DotplotTab) {
            hidden.watch(zones->rosace());
        } else {
            hidden.watch(zones->triplet());
        }
        hidden.watch(zones->positivitySelector());
        hidden.watch(zones->dotplot3d());
    }

    // The queued updates handled, then the shown viewer repainted.
    void showResult() const
    {
        // Queued updates go first, so that the repaint draws their result. repaint() paints before
        // it returns, whereas update() would only queue the painting and leave it outside the
        // measured time.
        QApplication::processEvents();
        if (tab == ZoneSelector::DotplotTab) {
            for (auto* plot : zones->triplet()->plots()) {
                plot->canvas()->repaint();
            }
        } else {
            zones->rosace()->repaint();
        }
    }

    // Clicks through the viewport, as visualRect() gives viewport coordinates and an item view
    // takes its mouse events there.
    void clickZoneRow(int row) const
    {
        auto* table = zones->zoneTable();
        const QRect cell = table->visualRect(table->model()->index(row, LibOrvidQt::ZoneModel::NameColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    QPushButton* button(const char* objectName) const
    {
        return editor->findChild<QPushButton*>(QString::fromLatin1(objectName));
    }

    // The declaration order is the order of construction: the session exists before the data set,
    // and the data set before the editor that holds a plain pointer to it. Destruction runs the
    // other way round, so the editor goes before its data.
    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet;
    std::unique_ptr<Gui::Populations::PopulationEditor> editor;
    ZoneSelector* zones = nullptr;
    ZoneSelector::Tab tab;
    PaintCounter hidden;
};

ZoneSelector::Tab tabOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? ZoneSelector::RosaceTab : ZoneSelector::DotplotTab;
}

// Needs at least one value, as the end iterator of an empty list may not be dereferenced. The
// values are the results of the repetitions.
double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void BM_ZonePickUntilShown(benchmark::State& state)
{
    Setting setting(tabOf(state));
    // Drops paints counted while the setting was built, so the counter covers the clicks alone.
    setting.hidden.count = 0;
    int row = 0;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        setting.clickZoneRow(row);
        setting.showResult();
        // Steps through rows 0, 3, 6, 1, 4, 7, 2, 5 and then starts again: all eight rows are
        // used, and no click falls on the row picked just before.
        row = (row + 3) % 8;
    }
    // Checked once after the loop, on the last click: exactly one zone may be selected, so picks
    // must replace one another and not add up.
    if (setting.zones->selectedZones().size() != 1) {
        state.SkipWithError("the click did not pick its zone");
    }
    state.counters["hidden_paints"] = setting.hidden.count;
    BenchSupport::reportPoolFigures(state, cpu);
}

void BM_ApplyUntilShown(benchmark::State& state)
{
    Setting setting(tabOf(state));
    auto* zoneTable = setting.zones->zoneTable();
    auto* populations = setting.editor->findChild<QTableView*>(QStringLiteral("population_list"));
    const QRect first = populations->visualRect(populations->model()->index(0, 1));
    // Picks the first population, the one whose stored zones are checked at the end.
    QTest::mouseClick(populations->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    const BenchSupport::ProcessCpuTime cpu;
    int round = 0;
    for (auto _ : state) {
        // Opening the edit and toggling the zone are preparation and stay out of the time. Their
        // queued events are handled before the clock resumes, or APPLY would be charged for them.
        state.PauseTiming();
        setting.button("edit_population_button")->click();
        // Zone 5 becomes positive, then not, in turn, so that each APPLY changes the population.
        const QRect cell = zoneTable->visualRect(zoneTable->model()->index(5, LibOrvidQt::ZoneModel::PositiveColumn));
        QTest::mouseClick(zoneTable->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QApplication::processEvents();
        state.ResumeTiming();
        setting.button("apply_population_button")->click();
        setting.showResult();
        ++round;
    }
    const auto& stored = setting.dataSet->population(LibOrvidQt::Population::Index(std::size_t{0})).zones;
    const bool hasFive = std::find(stored.begin(), stored.end(), 5) != stored.end();
    // Zone 5 is toggled once a round, starting from a population without it: after an odd number
    // of rounds it must be stored, after an even number, such as the ten registered below, it must
    // be gone. The editor must also have left its editing state.
    if (setting.editor->isEditing() || hasFive != (round % 2 == 1)) {
        state.SkipWithError("APPLY did not store the edited population");
    }
    BenchSupport::reportPoolFigures(state, cpu);
}

// Shared settings of both benchmarks. Wall-clock time is used because work done on pool threads
// does not show in the calling thread's CPU time. Only the aggregates over the repetitions are
// printed, the added minimum among them.
void onEachTab(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(0)
        ->Arg(1)
        ->ArgName("tab")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", minimum)
        ->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_ZonePickUntilShown)->Apply(onEachTab)->Repetitions(5);
BENCHMARK(BM_ApplyUntilShown)->Apply(onEachTab)->Iterations(10)->Repetitions(3);

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplicationAndSizedPool(argc, argv);
}
