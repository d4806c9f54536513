// The experiment tasks of the central screen on the large experiment file (48 chambers of
// 20,000 droplets in 3 channels with their images): opening it until the window is unfrozen,
// adding a second file of other chips, and saving in the background. A 10-ms timer on the GUI
// thread measures how long the thread went without serving it: max_gap_ms while the task ran,
// completion_ms for the gap that holds the handling of the task's result. peak_MiB is the
// peak resident memory during the operation. BM_ProbeAlone gives the gaps of the same timer
// with no task at all: what the machine's load alone costs the GUI thread.
#include "benchsupport/LargeExperiment.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "screens/plotexport/PlotExporter.h"
#include "shell/CentralScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace Vostra;
using Gui::CentralScreen;
using LibOrvidQt::Data::ExperimentDataSet;

// The files are written once: the first chips, and the same experiment on other chips.
struct Files {
    Files() : first(folder.filePath(QStringLiteral("bench.zvr"))), other(folder.filePath(QStringLiteral("other.zvr")))
    {
        LibElectronicRecords::userService = &research;
        LibElectronicRecords::fileService = &research;
        LibOrvidQt::Data::registerDataSetMetaTypes();
        const std::vector<std::vector<LibUtils::Polygon>> polygons(BenchSupport::largeChamberCount);
        for (const auto& [path, chip] : {std::pair{first, L"C"}, std::pair{other, L"D"}}) {
            auto experiment = BenchSupport::largeExperiment(chip);
            LibOrvidQt::IO::ZvrFileReadWrite::write(experiment, {L"", LibOrvid::Compensation(3)}, polygons, path);
        }
    }

    LibElectronicRecords::RuoService research;
    QTemporaryDir folder;
    QString first;
    QString other;
};

Files& files()
{
    static Files instance;
    return instance;
}

// The central screen of a main window, with the probe of the GUI thread.
class Screen {
public:
    Screen()
    {
        m_probe.setInterval(10);
        m_probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_probe, &QTimer::timeout, [this] { tick(); });
        QObject::connect(&central, &CentralScreen::heavyProcessingStarted, [this] { ++m_started; });
        QObject::connect(&central, &CentralScreen::heavyProcessingFinished, [this] {
            ++m_finished;
            m_completion_at = m_clock.nsecsElapsed();
        });
        window.resize(1366, 768);
        central.setParent(&window);
        central.resize(1366, 700);
        window.show();
        QApplication::processEvents();
    }

    void startProbe()
    {
        m_clock.start();
        m_last = 0;
        m_completion_at = -1;
        m_max_gap = 0;
        m_completion_gap = 0;
        m_probe.start();
    }

    // Serves the GUI thread until every task started has been handled; false when a pop-up
    // opened (none should) or a task did not end.
    bool settle()
    {
        QElapsedTimer limit;
        limit.start();
        while (m_finished < m_started) {
            // The probe wakes the thread at least every 10 ms.
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (QApplication::activeModalWidget() != nullptr || limit.elapsed() > 120000) {
                return false;
            }
        }
        tick();
        m_probe.stop();
        return true;
    }

    void report(benchmark::State& state) const
    {
        state.counters["max_gap_ms"] = static_cast<double>(m_max_gap) / 1e6;
        state.counters["completion_ms"] = static_cast<double>(m_completion_gap) / 1e6;
        BenchSupport::reportPeakMemory(state);
    }

    QWidget window;
    ExperimentDataSet dataSet;
    Gui::PlotExporter exporter{&dataSet};
    CentralScreen central{&dataSet, &exporter};

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 gap = now - m_last;
        if (m_completion_at >= m_last && m_completion_at <= now) {
            m_completion_gap = std::max(m_completion_gap, gap);
        } else {
            m_max_gap = std::max(m_max_gap, gap);
        }
        m_last = now;
    }

    QTimer m_probe;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_completion_at = -1;
    qint64 m_max_gap = 0;
    qint64 m_completion_gap = 0;
    int m_started = 0;
    int m_finished = 0;
};

void BM_OpenUntilUnfrozen(benchmark::State& state)
{
    const Files& f = files();
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        BenchSupport::resetPeakResident();
        screen.startProbe();
        state.ResumeTiming();
        screen.central.doOpenExperiment(f.first);
        if (!screen.settle()) {
            state.SkipWithError("the open did not end without a pop-up");
            break;
        }
    }
    screen.report(state);
}
BENCHMARK(BM_OpenUntilUnfrozen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_AddOtherChips(benchmark::State& state)
{
    const Files& f = files();
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        screen.dataSet.setExperiment(LibOrvidQt::IO::ZvrFileReadWrite::read(f.first));
        screen.dataSet.triggerExperimentLoadedOrAdded();
        QApplication::processEvents();
        BenchSupport::resetPeakResident();
        screen.startProbe();
        state.ResumeTiming();
        screen.central.addNewExperiment(f.other);
        if (!screen.settle() || screen.dataSet.chamberCount() != 2 * BenchSupport::largeChamberCount) {
            state.SkipWithError("the add did not end with both files' chambers");
            break;
        }
    }
    screen.report(state);
}
BENCHMARK(BM_AddOtherChips)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_BackgroundSave(benchmark::State& state)
{
    const Files& f = files();
    const QString copy = f.folder.filePath(QStringLiteral("saved.zvr"));
    QFile::remove(copy);
    QFile::copy(f.first, copy);
    Screen screen;
    screen.dataSet.setExperiment(LibOrvidQt::IO::ZvrFileReadWrite::read(copy));
    screen.dataSet.triggerExperimentLoadedOrAdded();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        BenchSupport::resetPeakResident();
        screen.startProbe();
        state.ResumeTiming();
        screen.central.saveExperiment();
        if (!screen.settle()) {
            state.SkipWithError("the save did not end without a pop-up");
            break;
        }
    }
    screen.report(state);
}
BENCHMARK(BM_BackgroundSave)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

void BM_ProbeAlone(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        screen.startProbe();
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        screen.settle();
    }
    screen.report(state);
}
BENCHMARK(BM_ProbeAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
