// The setup stage's Edit Experiment page in the central screen, over the builder's experiment
// (48 chambers x 20,000 droplets in six channels, threshold zoning common to all chambers),
// offscreen, on all cores: a keystroke in a fluorophore field until the event loop is idle
// (the hidden plots only mark themselves dirty), and Move Down of ten selected rows (then Move
// Up, in turn) until the table has repainted. Each prints the peak memory.
//
// build/bench/setupstage

#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "benchsupport/ThresholdZonedDataSet.h"

#include "screens/experiment/EditDataWidget.h"
#include "screens/plotexport/PlotExporter.h"
#include "shell/CentralScreen.h"

#include "gui/experimentmvc/EditionView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Vostra;
using LibOrvidQt::ExperimentMvc::SortedIndex;

namespace {

const std::vector<std::size_t> channels{0, 1, 2, 3, 4, 5};

// The central screen over the experiment, as an opening leaves it, on the Edit Experiment
// page.
struct SetupStage {
    SetupStage()
        : dataSet(BenchSupport::thresholdZonedDataSet(48, channels)), exporter(dataSet.get()),
          central(dataSet.get(), &exporter)
    {
        dataSet->triggerExperimentLoadedOrAdded();
        central.resize(1920, 1000);
        central.show();
        central.openItem(1, 0);
        QApplication::processEvents();
        page = central.findChild<Gui::EditDataWidget*>();
        if (page == nullptr || !page->isVisible()) {
            throw std::runtime_error("the Edit Experiment page is not shown");
        }
        page->checkPermissions();
    }

    template <typename Child>
    Child* child(const char* name) const
    {
        auto* found = page->findChild<Child*>(QLatin1String(name));
        if (found == nullptr) {
            throw std::runtime_error(std::string("no ") + name);
        }
        return found;
    }

    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet;
    Gui::PlotExporter exporter;
    Gui::CentralScreen central;
    Gui::EditDataWidget* page = nullptr;
};

void idle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// A letter typed, then removed, in turn: each a stored name with its audit entry.
void BM_FluorophoreKeystroke(benchmark::State& state)
{
    SetupStage stage;
    auto* editor = stage.child<QLineEdit>("fluorophore_id_editor_2");
    editor->setFocus();
    idle();
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        QTest::keyClick(editor, typed ? Qt::Key_A : Qt::Key_Backspace);
        idle();
    }
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_FluorophoreKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoveTenRows(benchmark::State& state)
{
    SetupStage stage;
    QList<SortedIndex> rows;
    for (std::uint64_t row = 10; row < 20; ++row) {
        rows.append(SortedIndex(row));
    }
    stage.page->setChamberSelection(rows);
    idle();
    auto* down = stage.child<QPushButton>("EditViewMoveDownButton");
    auto* up = stage.child<QPushButton>("EditViewMoveUpButton");
    bool downwards = false;
    for (auto _ : state) {
        downwards = !downwards;
        (downwards ? down : up)->click();
        idle();
    }
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_MoveTenRows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplication(argc, argv);
}
