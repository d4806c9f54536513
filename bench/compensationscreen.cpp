// The spillover compensation screen over the builder's 48 chambers x 20,000 droplets x 6
// channels, every chamber selected, offscreen:
// - a coefficient typed while editing: the three plots preview it, each redrawn once;
// - a .zvm file loaded through Load: one preview per plot;
// - for comparison, one compensation plot's redraw with a new matrix.
// "previews_per_plot" counts the chamber computations of the plots per iteration, divided by
// the 48 chambers and the 3 plots.
//
// All cores: build/bench/compensationscreen. One core: VEXOR_POOL_THREADS=1 taskset -c 0
// build/bench/compensationscreen (VEXOR_POOL_THREADS sets the size of Qt's global thread pool).

#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/helpers/FileDialogs.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidqt/compensation/CompensationFile.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "screens/compensation/CompensationWidget.h"
#include "screens/compensation/CompensationWidget2d.h"
#include "visualization/dotplots/CompensationDotplot2d.h"
#include "visualization/matrix/MatrixWidget.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Vostra;
using Gui::Visualization::Dotplots::CompensationDotplot2d;
using LibOrvidQt::Data::ExperimentDataSet;

namespace {

// The data set, the selection made in Screen and the divisor in reportPreviews all take this
// value, so the per-plot figure still holds when it is changed. The number of plots is a plain 3
// in reportPreviews.
constexpr std::size_t chamberCount = 48;
constexpr std::size_t dropletsPerChamber = 20000;
const std::vector<std::size_t> channels{0, 1, 2, 3, 4, 5};

// Stands in for the file dialogs so that a click on Load continues without waiting for a user. The
// open call returns the same path whatever parent, title or filter it is given.
class AnsweringDialogs : public Gui::FileDialogs {
public:
    explicit AnsweringDialogs(QString answer) : m_answer(std::move(answer)) {}
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return m_answer; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }

private:
    QString m_answer;
};

// Built on the first call and then shared by every benchmark in the process. The build therefore
// falls into a benchmark's set-up, outside its timed loop, and a change made to the data set would
// carry over to the next benchmark.
ExperimentDataSet& dataSet()
{
    static ExperimentDataSet instance;
    static bool loaded = false;
    if (!loaded) {
        TestSupport::ExperimentBuilder builder;
        builder.channels(channels).chambers(chamberCount).dropletsPerChamber(dropletsPerChamber);
        builder.spillover(0, 5, 0.2).spillover(2, 4, 0.1).spillover(3, 1, 0.15);
        auto experiment = builder.build();
        instance.setExperiment(LibOrvidQt::Data::ExperimentContent(
            std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(channels.size())}, {}));
        loaded = true;
    }
    return instance;
}

// The screen as the central screen sets it up after an open, shown, every chamber selected.
struct Screen {
    // The background rectangle is program-wide state and is set from the window's size before the
    // screen is constructed. The channels and plot sets go in before the selection, which then
    // reaches plots that already exist.
    Screen()
    {
        auto& data = dataSet();
        window.resize(1800, 1100);
        LibOrvidGui::backgroundRect() = QRect(QPoint(0, 0), window.size());
        screen = new Gui::CompensationWidget(&data, &window);
        screen->resize(window.size());
        const auto axes = data.axisParameters();
        screen->processNewChannelConfiguration(axes);
        screen->loadNewPlotSets(data.plotSets());
        screen->onAxisUpdated(axes);
        screen->onExperimentLoaded();
        window.show();
        QList<LibOrvidQt::ExperimentMvc::SortedIndex> rows;
        for (std::size_t c = 0; c < chamberCount; ++c) {
            rows.append(LibOrvidQt::ExperimentMvc::SortedIndex(c));
        }
        screen->setChamberSelection(rows);
        // Handles the events left over from showing and selecting, so that they don't run inside
        // the caller's timed loop.
        QApplication::processEvents();
    }
    // Sums the plots' running counters. They already hold the work of the set-up, so callers
    // subtract an earlier reading instead of using the total.
    std::size_t computedChambers() const
    {
        std::size_t total = 0;
        for (const auto& [cell, plot] : screen->plotPages()->plots()) {
            total += plot->computedChamberCount();
        }
        return total;
    }
    // Matches the visible text exactly and returns the first hit, or nullptr if there is none. The
    // labels passed by the benchmarks must therefore follow those on the screen.
    QPushButton* button(const QString& text) const
    {
        for (auto* candidate : screen->plotPages()->findChildren<QPushButton*>()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }

    QWidget window;
    // Owned by window, its Qt parent, which deletes it; it must not be deleted here.
    Gui::CompensationWidget* screen;
};

void reportPreviews(benchmark::State& state, std::size_t computed)
{
    // For example, 1440 computations in 10 iterations give 1440 / (10 * 48 * 3) = 1, meaning one
    // pass over the chambers per plot and iteration.
    state.counters["previews_per_plot"] =
        static_cast<double>(computed) / static_cast<double>(state.iterations() * chamberCount * 3);
}

void BM_TypedCoefficient(benchmark::State& state)
{
    Screen t;
    t.button(QStringLiteral("Edit"))->click();
    // The three-channel grid the editor started with goes now, not at the next event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Channel 2's share of fluorophore 0.
    auto* field = t.screen->plotPages()->matrixEditor()->findChild<QDoubleSpinBox*>(
        QStringLiteral("compensation_matrix_widget_2_1"));
    std::size_t turn = 0;
    const auto before = t.computedChambers();
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        // Alternates 0.1, 0.2, 0.1 and so on, because a spin box emits valueChanged only when its
        // value differs from the last one. A constant would cause work in the first iteration at
        // most.
        field->setValue(turn++ % 2 == 0 ? 0.1 : 0.2);
    }
    reportPreviews(state, t.computedChambers() - before);
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
// Wall-clock time is used because work done on pool threads would not show in the main thread's
// CPU time.
BENCHMARK(BM_TypedCoefficient)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadedZvm(benchmark::State& state)
{
    Screen t;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("spillover.zvm"));
    // Holds 6 * 6 + 6 = 42 numbers: the matrix row by row in the first 36, then six more that stay
    // 0.
    std::vector<double> values(channels.size() * channels.size() + channels.size(), 0.0);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        // The diagonal lies at i * 6 + i, that is at 0, 7, 14 and on to 35.
        values[i * channels.size() + i] = 1.0;
    }
    values[0 * channels.size() + 5] = 0.2;
    // Written once before the loop, so only reading the file is timed. The folder object must live
    // until the loop ends, since its destructor removes the file.
    LibOrvid::saveCompensationFile(LibOrvid::Compensation(values), dataSet().experiment().scanningParameters(),
                                   path.toStdWString());
    Gui::setFileDialogs(std::make_unique<AnsweringDialogs>(path));
    std::size_t computed = 0;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        // Read anew around each Load, so that chambers computed because of Reset don't count as
        // previews.
        const auto before = t.computedChambers();
        t.button(QStringLiteral("Load"))->click();
        computed += t.computedChambers() - before;
        // Reset takes the loaded matrix away again, so the next Load has a change to show. Its
        // pending events are handled while the clock is stopped, which keeps them out of the next
        // Load's time and count.
        state.PauseTiming();
        t.button(QStringLiteral("Reset"))->click();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    Gui::setFileDialogs(nullptr);
    reportPreviews(state, computed);
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_LoadedZvm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneCompensationPlotRedraw(benchmark::State& state)
{
    Screen t;
    // Takes the first plot of the map and calls it directly, without going through the matrix
    // editor.
    auto* plot = t.screen->plotPages()->plots().begin()->second;
    std::vector<double> values(channels.size() * channels.size() + channels.size(), 0.0);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        values[i * channels.size() + i] = 1.0;
    }
    std::size_t turn = 0;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        // Index 2 is row 0, column 2. Alternating the value hands the plot a matrix that differs
        // from the previous one each time.
        values[2] = turn++ % 2 == 0 ? 0.1 : 0.2;
        plot->setCompensation(LibOrvid::Compensation(values));
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_OneCompensationPlotRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplicationAndSizedPool(argc, argv);
}
