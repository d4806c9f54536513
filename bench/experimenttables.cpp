// The results table over 96 chambers with 8 populations (3 + 64 columns), unfolded, in a
// 1920 x 1080 window on the offscreen platform: a header click until the sorted table has
// repainted, Ctrl+C of every row, and a full repaint (unfolded and folded). Run on one core:
// taskset -c 0 build/bench/experimenttables

#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "gui/experimentmvc/ViewResultsTable.h"

#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/TableExperiments.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Vostra::Gui::ExperimentMvc::ViewResultsTable;

class ShownResultsTable {
public:
    explicit ShownResultsTable(bool expanded)
        : session(Vostra::TestSupport::ServiceSession::research()),
          dataSet(Vostra::TestSupport::tableDataSet({96, 8, true})), table(dataSet.get())
    {
        if (expanded) {
            table.expandColumns();
        }
        table.resize(1920, 1080);
        table.show();
        QApplication::processEvents();
    }

    Vostra::TestSupport::ServiceSession session;
    std::unique_ptr<Vostra::LibOrvidQt::Data::ExperimentDataSet> dataSet;
    ViewResultsTable table;
};

// Each click flips the order of the droplet-count column.
void BM_HeaderClickUntilRepainted(benchmark::State& state)
{
    ShownResultsTable shown(true);
    QHeaderView* header = shown.table.header();
    const int column = 2;
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    for (auto _ : state) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
        shown.table.repaint();
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_HeaderClickUntilRepainted)->Unit(benchmark::kMillisecond);

void BM_CopyEveryRow(benchmark::State& state)
{
    ShownResultsTable shown(true);
    shown.table.selectAll();
    for (auto _ : state) {
        QTest::keyClick(&shown.table, Qt::Key_C, Qt::ControlModifier);
    }
    state.counters["characters"] = static_cast<double>(QApplication::clipboard()->text().size());
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_CopyEveryRow)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state)
{
    ShownResultsTable shown(state.range(0) != 0);
    for (auto _ : state) {
        shown.table.repaint();
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_FullRepaint)->ArgName("expanded")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
