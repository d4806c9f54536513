// The compensation pop-up over 6 channels, with 4 positive controls per channel and 4
// negative controls of 20,000 droplets each (28 chambers), offscreen:
// - the threshold page after "Next": the six automatic thresholds and the six plots drawn;
// - the spillover matrix of that input, computed on the pool until its result is there;
// - the GUI thread while the matrix is computed under the waiting disc: the longest gap of a
//   10-ms timer ("max_gap_ms").
//
// All cores: build/bench/compensationpopup. One core: VEXOR_POOL_THREADS=1 taskset -c 0
// build/bench/compensationpopup (VEXOR_POOL_THREADS sets the size of Qt's global thread pool).

#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "screens/compensation/CompensationChamberSelection.h"
#include "screens/compensation/CompensationComputationWidget.h"
#include "screens/compensation/CompensationThresholdSelectionWidget.h"
#include "visualization/dotplots/ManualDotplot1d.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Vostra;
using LibOrvidQt::Data::ExperimentDataSet;

namespace {

constexpr std::size_t dropletsPerChamber = 20000;
constexpr std::size_t controlsPerChannel = 4;
const std::vector<std::size_t> channels{0, 1, 2, 3, 4, 5};

// One letter per channel, with P at the given index and N elsewhere: label(1) is NPNNNN. An index
// past the last channel, such as label(6), leaves all N, which is how a negative control is
// labelled.
std::wstring label(std::size_t positive)
{
    std::wstring text(channels.size(), L'N');
    if (positive < channels.size()) {
        text[positive] = L'P';
    }
    return text;
}

// Chambers 0-3 the negative controls, then four positive controls per channel.
ExperimentDataSet& controls()
{
    static ExperimentDataSet dataSet;
    static bool loaded = false;
    if (!loaded) {
        TestSupport::ExperimentBuilder builder;
        // One group of controls per channel plus the negative group: 4 x (6 + 1) = 28 chambers.
        const std::size_t count = controlsPerChannel * (channels.size() + 1);
        builder.channels(channels).chambers(count).dropletsPerChamber(dropletsPerChamber);
        // Each channel spills 0.15 into the next one. The bound k + 1 leaves out the last channel,
        // which has no successor, so there are five such pairs.
        for (std::size_t k = 0; k + 1 < channels.size(); ++k) {
            builder.spillover(channels[k], channels[k + 1], 0.15);
        }
        for (std::size_t chamber = 0; chamber < count; ++chamber) {
            // Integer division gives the group: chambers 0 to 3 are group 0, and chamber 9 is in
            // group 2, positive only in channels[1] and labelled NPNNNN.
            const std::size_t group = chamber / controlsPerChannel;
            if (group == 0) {
                builder.positiveOnlyIn(chamber, {}).sampleTypes(chamber, label(channels.size()));
            } else {
                builder.positiveOnlyIn(chamber, {channels[group - 1]}).sampleTypes(chamber, label(group - 1));
            }
        }
        auto experiment = builder.build();
        // The channel count has to be read here, before the experiment is moved into the data
        // set's content on the next line.
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        loaded = true;
    }
    return dataSet;
}

// The parent window of the pop-up and of the waiting disc. It is a local static because a QWidget
// may only be created once the application object exists. The first call sizes and shows it and
// sets the background rectangle to its area; later calls find it visible and return it unchanged.
QWidget& window()
{
    static QWidget instance;
    if (!instance.isVisible()) {
        instance.resize(1366, 860);
        instance.show();
        LibOrvidGui::backgroundRect() = QRect(QPoint(0, 0), instance.size());
    }
    return instance;
}

// Finds the button by its visible text, accepting either of two captions. Callers click the result
// directly, so the captions here have to stay in step with those on the chamber selection page.
QPushButton* nextButton(Gui::CompensationComputationWidget& content)
{
    for (auto* button : content.chamberSelection()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Validate chambers") || button->text() == QStringLiteral("Next")) {
            return button;
        }
    }
    return nullptr;
}

// The input the pop-up hands on after "Next" with the labels' controls.
LibOrvidQt::CompensationComputationInput validatedInput()
{
    LibOrvidQt::CompensationComputationInput input;
    input.channels = channels;
    // The widget gets a pointer to input, and the click completes that input, so input is declared
    // first and outlives the widget.
    Gui::CompensationComputationWidget content(&controls(), &input, &window());
    nextButton(content)->click();
    return input;
}

void BM_ThresholdPageAfterNext(benchmark::State& state)
{
    auto& dataSet = controls();
    std::size_t drawn = 0;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        state.PauseTiming();
        LibOrvidQt::CompensationComputationInput input;
        input.channels = channels;
        auto content = std::make_unique<Gui::CompensationComputationWidget>(&dataSet, &input, &window());
        content->resize(1280, 768);
        content->show();
        // Shows and paints the selection page while the clock is stopped, leaving only the work
        // that follows the click to be timed.
        QApplication::processEvents();
        auto* next = nextButton(*content);
        state.ResumeTiming();

        next->click();
        // Painting is queued by the click, so the events must be handled before the clock stops or
        // the drawing of the plots would be missed.
        QApplication::processEvents();

        state.PauseTiming();
        const auto& plots = content->thresholdSelection()->plots();
        // A plot that is no longer dirty has been drawn. The count is overwritten in each round,
        // so the counter reports the last one; 6 means that every channel's plot was drawn.
        drawn = static_cast<std::size_t>(std::count_if(plots.begin(), plots.end(),
                                                       [](const auto* plot) { return !plot->isDirty(); }));
        // The widget is destroyed, and the events this leaves are handled, with the clock stopped,
        // so that no round pays for the one before.
        content.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["plots_drawn"] = static_cast<double>(drawn);
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_ThresholdPageAfterNext)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MatrixComputation(benchmark::State& state)
{
    const auto input = validatedInput();
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        auto computation = LibOrvidQt::computeCompensationInBackground(controls().pipelines(), input);
        // result() blocks until the pool has finished, so the round covers the whole computation
        // and not just its start.
        benchmark::DoNotOptimize(computation.result());
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
// Real time is used because the work runs on pool threads, which the calling thread's own CPU time
// does not include.
BENCHMARK(BM_MatrixComputation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GuiThreadWhileTheMatrixIsComputed(benchmark::State& state)
{
    const auto input = validatedInput();
    QElapsedTimer clock;
    qint64 last = 0;
    // Not reset between rounds, so the reported figure is the longest gap of the whole run.
    qint64 maxGap = 0;
    QTimer probe;
    probe.setInterval(10);
    probe.setTimerType(Qt::PreciseTimer);
    // The timer fires on this thread, and only when its event loop gets a turn, so a blocked loop
    // shows as a late tick. Ticks at 10, 20 and 65 ms give gaps of 10, 10 and 45 ms.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        maxGap = std::max(maxGap, now - last);
        last = now;
    });
    for (auto _ : state) {
        clock.start();
        // The clock restarts from zero in each round, so last has to as well; a value left from
        // the round before would make the first gap too small or negative.
        last = 0;
        probe.start();
        const auto matrix =
            Gui::waitForCompensation(LibOrvidQt::computeCompensationInBackground(controls().pipelines(), input), &window());
        // Counts the stretch from the last tick to the end of the wait. If no tick came at all,
        // this is the entire wait.
        maxGap = std::max(maxGap, clock.nsecsElapsed() - last);
        probe.stop();
        benchmark::DoNotOptimize(matrix);
    }
    // Nanoseconds to milliseconds: 12500000 is reported as 12.5.
    state.counters["max_gap_ms"] = static_cast<double>(maxGap) / 1e6;
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_GuiThreadWhileTheMatrixIsComputed)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplicationAndSizedPool(argc, argv);
}
