// The 3-D dot plot over the builder's 48 chambers x 20,000 droplets on three channels, under
// thresholds: a redraw after a selection change (the chamber tasks, their merge and the
// clusters given to the scene) with its peak memory in copies of the points, and the frame
// time of the software renderer for that cloud and how many of its points it draws, with the
// peak resident memory of the process and its rise above the loaded experiment with the empty
// scene shown, and the scene's samples per pixel; and the processor time the process takes
// while that cloud is shown and at rest.
//
// It needs an OpenGL window: xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb
// build/bench/dotplot3d. For the one-core figure: taskset -c 0 in front of the program.
//
// Qt's global pool is left as the scene sized it. Qt3D runs its jobs on that pool, sets its size
// to the machine's cores when the window's engine starts and gives each of its threads a change
// queue of its own; a pool made smaller afterwards ends threads whose queues the engine still
// reads in the next frame (a crash in QChangeArbiter::syncChanges), and with a single thread
// Qt3D's bounding-volume job waits for its own work on the pool for ever. So the chamber tasks
// share the scene's pool here, as they do in the program, and VEXOR_POOL_THREADS has no effect.

#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "datamodelsupport/UniformThresholds.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "libutils/ProcessCores.h"
#include "threedee/BillboardGeometry.h"
#include "threedee/PointBillBoard.h"
#include "threedee/Renderer.h"
#include "visualization/dotplots3d/Dotplot3d.h"

#include <Qt3DCore/QEntity>
#include <Qt3DLogic/QFrameAction>
#include <Qt3DRender/QFrameGraphNode>
#include <Qt3DRender/QRenderSettings>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QThreadPool>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>

using namespace Vostra;
using Gui::Visualization::Dotplots::Dotplot3d;

namespace {

constexpr std::size_t chamberCount = 48;
constexpr std::size_t dropletsPerChamber = 20000;
// One copy of every point: three floats each.
constexpr double copyMiB = chamberCount * dropletsPerChamber * 12.0 / (1024.0 * 1024.0);

QList<LibOrvid::Index> allChambers()
{
    QList<LibOrvid::Index> chambers;
    for (std::size_t chamber = 0; chamber < chamberCount; ++chamber) {
        chambers.append(LibOrvid::Index(chamber));
    }
    return chambers;
}

// The plot shown over the loaded data set; one for the whole program, since Qt3D does not
// survive a second window after the first went.
struct ShownPlot {
    ShownPlot()
    {
        auto experiment = TestSupport::ExperimentBuilder()
                              .channels({0, 2, 4})
                              .chambers(chamberCount)
                              .dropletsPerChamber(dropletsPerChamber)
                              .build();
        TestSupport::applyUniformThresholds(experiment, 4000);
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
            std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(3)}, {}));
        plot = new Dotplot3d(&host, &dataSet);
        (new QVBoxLayout(&host))->addWidget(plot);
        host.resize(1000, 800);
        host.show();
        plot->x_channel = 0;
        plot->y_channel = 2;
        plot->z_channel = 4;
        plot->updateAxis(LibOrvidQt::Data::axisParametersOf(&dataSet));
        settle(500);
        loadedMiB = BenchSupport::residentMiB();
    }

    static void settle(int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    LibOrvidQt::Data::ExperimentDataSet dataSet;
    QWidget host;
    Dotplot3d* plot = nullptr;
    // Resident with the experiment loaded and the empty scene shown.
    double loadedMiB = 0;
};

ShownPlot& shownPlot()
{
    static auto* shown = new ShownPlot;
    return *shown;
}

// The scene's frame graph is switched off meanwhile: the software renderer would spend
// seconds on each frame, on the cores the chamber tasks run on.
void BM_RedrawAfterSelectionChange(benchmark::State& state)
{
    auto& shown = shownPlot();
    auto* renderer = shown.plot->renderer();
    renderer->renderSettings()->setRenderPolicy(Qt3DRender::QRenderSettings::OnDemand);
    renderer->activeFrameGraph()->setEnabled(false);
    const QList<LibOrvid::Index> all = allChambers();
    const QList<LibOrvid::Index> fewer = all.mid(0, static_cast<int>(chamberCount) - 1);
    shown.plot->onChamberSelectionChanged(fewer);
    ShownPlot::settle(500);
    double above = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The replaced clusters go first.
        shown.plot->onChamberSelectionChanged(fewer);
        ShownPlot::settle(200);
        const double before = BenchSupport::residentMiB();
        BenchSupport::resetPeakResident();
        state.ResumeTiming();
        shown.plot->onChamberSelectionChanged(all);
        state.PauseTiming();
        above = std::max(above, BenchSupport::peakResidentMiB() - before);
        state.ResumeTiming();
    }
    state.counters["above_MiB"] = above;
    state.counters["point_copies"] = above / copyMiB;
    state.counters["pool_threads"] = QThreadPool::globalInstance()->maxThreadCount();
    state.counters["cores"] = static_cast<double>(LibUtils::processCoreCount());
    renderer->activeFrameGraph()->setEnabled(true);
}

// The mean time between frames while the renderer draws the whole cloud again and again.
void BM_FrameTimeOfTheCloud(benchmark::State& state)
{
    auto& shown = shownPlot();
    // The peak from here on: the cloud built (unless the redraw benchmark built it before), then
    // uploaded and drawn.
    BenchSupport::resetPeakResident();
    shown.plot->onChamberSelectionChanged(allChambers());
    auto* renderer = shown.plot->renderer();
    renderer->renderSettings()->setRenderPolicy(Qt3DRender::QRenderSettings::Always);
    auto* frames = new Qt3DLogic::QFrameAction(renderer->sceneRoot());
    int count = 0;
    double seconds = 0;
    QObject::connect(frames, &Qt3DLogic::QFrameAction::triggered, [&](float dt) {
        ++count;
        seconds += dt;
    });
    renderer->sceneRoot()->addComponent(frames);
    // The first frames upload the cloud.
    ShownPlot::settle(20000);
    for (auto _ : state) {
        count = 0;
        seconds = 0;
        ShownPlot::settle(30000);
        state.SetIterationTime(seconds / std::max(count, 1));
    }
    state.counters["frames"] = count;
    double drawn = 0;
    for (const auto* cluster : renderer->clusters()) {
        drawn += cluster->geometry()->drawnCount();
    }
    state.counters["drawn_points"] = drawn;
    state.counters["thinning_cell"] = renderer->thinningCell();
    state.counters["window_height"] = renderer->height();
    BenchSupport::reportPeakMemory(state);
    state.counters["above_loaded_MiB"] = BenchSupport::peakResidentMiB() - shown.loadedMiB;
    state.counters["samples"] = renderer->format().samples();
    renderer->sceneRoot()->removeComponent(frames);
    renderer->renderSettings()->setRenderPolicy(Qt3DRender::QRenderSettings::OnDemand);
}

double dotplot3dProcessSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time of the whole process over 10 s while the scene shows the whole cloud and
// nothing changes: the engine's jobs with no frame to draw.
void BM_IdleWithTheCloudShown(benchmark::State& state)
{
    auto& shown = shownPlot();
    shown.plot->onChamberSelectionChanged(allChambers());
    shown.plot->renderer()->renderSettings()->setRenderPolicy(Qt3DRender::QRenderSettings::OnDemand);
    ShownPlot::settle(5000);
    double seconds = 0;
    for (auto _ : state) {
        const double before = dotplot3dProcessSeconds();
        QEventLoop rest;
        QTimer::singleShot(10000, &rest, &QEventLoop::quit);
        rest.exec();
        seconds = dotplot3dProcessSeconds() - before;
    }
    state.counters["cpu_s_in_10s"] = seconds;
    BenchSupport::reportPeakMemory(state);
}

} // namespace

BENCHMARK(BM_IdleWithTheCloudShown)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedrawAfterSelectionChange)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FrameTimeOfTheCloud)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
