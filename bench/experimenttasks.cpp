// The experiment tasks of the central screen on the large experiment file (48 chambers of
// 20,000 droplets in 3 channels with their images): opening it until the window is unfrozen,
// adding a second file of other chips, and saving in the background. A 10-ms timer on the GUI
// thread measures how long the thread went without serving it: max_gap_ms while the task ran,
// completion_ms for the gap that holds the handling of the task's result. After an open or an
// add the probe runs on until the window has painted its first frame after the result and
// half a second more: first_frame_ms is the time from the task's start to the end of that
// frame, longest_wait_ms the longest gap from the start to the end of the probe, so that work
// the result handling left for later events counts too. peak_MiB is the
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
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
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
        // For trying the files in the application: VEXOR_BENCH_KEEP_FILES=1 leaves them behind.
        if (qEnvironmentVariableIsSet("VEXOR_BENCH_KEEP_FILES")) {
            folder.setAutoRemove(false);
            std::fprintf(stderr, "kept %s and %s\n", qPrintable(first), qPrintable(other));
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
class Screen : public QObject {
public:
    Screen()
    {
        QApplication::instance()->installEventFilter(this);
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
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen() override { QApplication::instance()->removeEventFilter(this); }

    void startProbe()
    {
        m_clock.start();
        m_last = 0;
        m_completion_at = -1;
        m_max_gap = 0;
        m_completion_gap = 0;
        m_longest_gap = 0;
        m_painted_at = -1;
        m_frame_end = -1;
        m_probe.start();
    }

    // Serves the GUI thread until every task started has been handled; false when a pop-up
    // opened (none should) or a task did not end.
    // With `untilPainted`, goes on until the first frame painted after the result and half a
    // second beyond it (or two seconds after the result when nothing paints).
    bool settle(bool untilPainted = false)
    {
        QElapsedTimer limit;
        limit.start();
        const auto serve = [] {
            // The probe wakes the thread at least every 10 ms.
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        };
        while (m_finished < m_started) {
            serve();
            if (QApplication::activeModalWidget() != nullptr || limit.elapsed() > 120000) {
                return false;
            }
        }
        if (untilPainted) {
            const qint64 handled = m_clock.nsecsElapsed();
            const auto ended = [&] {
                const qint64 now = m_clock.nsecsElapsed();
                return m_frame_end >= 0 ? now - m_frame_end > 500000000 : now - handled > 2000000000;
            };
            while (!ended()) {
                serve();
            }
        }
        tick();
        m_probe.stop();
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_completion_at >= 0 && m_painted_at < 0 && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window) {
            m_painted_at = m_clock.nsecsElapsed();
        }
        return false;
    }

    void report(benchmark::State& state) const
    {
        state.counters["max_gap_ms"] = static_cast<double>(m_max_gap) / 1e6;
        state.counters["completion_ms"] = static_cast<double>(m_completion_gap) / 1e6;
        if (m_frame_end >= 0) {
            state.counters["first_frame_ms"] = static_cast<double>(m_frame_end) / 1e6;
            state.counters["longest_wait_ms"] = static_cast<double>(m_longest_gap) / 1e6;
        }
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
        } else if (m_completion_at < 0) {
            m_max_gap = std::max(m_max_gap, gap);
        }
        m_longest_gap = std::max(m_longest_gap, gap);
        // The frame ends when the thread next serves the probe.
        if (m_painted_at >= 0 && m_frame_end < 0) {
            m_frame_end = now;
        }
        m_last = now;
    }

    QTimer m_probe;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_completion_at = -1;
    qint64 m_max_gap = 0;
    qint64 m_completion_gap = 0;
    qint64 m_longest_gap = 0;
    qint64 m_painted_at = -1;
    qint64 m_frame_end = -1;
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
        if (!screen.settle(true)) {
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
        if (!screen.settle(true) || screen.dataSet.chamberCount() != 2 * BenchSupport::largeChamberCount) {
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
