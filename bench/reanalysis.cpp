// The re-analysis of an experiment imported from a reader archive of full-size generated
// chambers in three channels (about 20,000 droplets each), 48 chambers unless
// REANALYSIS_CHAMBERS says otherwise:
// - analyzeUntilPreview: the dialog's "Analyze", from the click until the preview page is
//   shown, with the peak memory of one chamber's analysis above what was resident before
//   (chamber_peak_MiB, the figure behind bytesPerChamberAnalysis);
// - applyUntilInstalled: the QC screen's whole path, from "Apply" on the preview until the
//   re-analysed experiment is installed in the data set (as the central screen installs it),
//   in parallel mode, with the GUI's wait during the install (install_wait_ms) apart;
// - previewOneChamber, reanalyseAllChambers: the two drivers alone, without the dialog.
// Every benchmark reports the longest wait of a 10-ms timer on the GUI thread (the window's
// responsiveness), the peak resident memory of the process and the load average of the
// machine at the start and the end.
//   reanalysis [benchmark options]
// The archive is built once, before the timed runs; REANALYSIS_ARCHIVE names a file where it
// is kept between runs (reused when it exists: delete it after changing the generator).
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "chambergen/ChamberGenerator.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/analysis/FullReAnalyzer.h"
#include "liborvidqt/analysis/ReAnalyzer.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "screens/experiment/QCWidget.h"
#include "screens/experiment/ReAnalysedExperimentInstaller.h"
#include "screens/qc/ReAnalyzeDialog.h"
#include "zvxsupport/GeneratedChamberArchive.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace Vostra;
using LibOrvidQt::Data::ExperimentDataSet;

std::size_t chamberCountOfArchive()
{
    bool given = false;
    const int count = qEnvironmentVariableIntValue("REANALYSIS_CHAMBERS", &given);
    return given && count > 0 ? static_cast<std::size_t>(count) : 48;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1.0;
}

const QString& archivePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString kept = qEnvironmentVariable("REANALYSIS_ARCHIVE");
        const QString target = kept.isEmpty() ? dir.filePath(QStringLiteral("reanalysis.zvx")) : kept;
        if (QFileInfo(target).isFile()) {
            return target;
        }
        if (!TestSupport::Zvx::generatedChamberArchive(ChamberGen::fullSizeChamber(3), chamberCountOfArchive())
                 .write(target)) {
            throw std::runtime_error("the archive cannot be written");
        }
        return target;
    }();
    return path;
}

// The imported experiment, in research mode.
std::unique_ptr<ExperimentDataSet> openedDataSet()
{
    static LibElectronicRecords::RuoService research;
    LibElectronicRecords::userService = &research;
    LibElectronicRecords::fileService = &research;
    LibOrvidQt::Data::registerDataSetMetaTypes();
    auto dataSet = std::make_unique<ExperimentDataSet>();
    dataSet->setExperiment(LibOrvidQt::IO::importZvxArchive(archivePath()));
    return dataSet;
}

// The ticks of a 10-ms timer on this thread while it lives: the longest interval between two
// ticks, or the one that holds a given moment.
class TimerGapProbe {
public:
    TimerGapProbe()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_gaps.emplace_back(m_last, now);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    // On this probe's clock, in ns.
    qint64 now() const { return m_clock.nsecsElapsed(); }
    double longestMilliseconds() const { return longestExcept(-1); }
    // The longest interval that does not hold `moment`.
    double longestExcept(qint64 moment) const
    {
        qint64 longest = 0;
        for (const auto& [from, to] : m_gaps) {
            if (!(from <= moment && moment <= to)) {
                longest = std::max(longest, to - from);
            }
        }
        return static_cast<double>(longest) / 1e6;
    }
    // The interval that holds `moment`; 0 when no tick came after it.
    double gapHolding(qint64 moment) const
    {
        for (const auto& [from, to] : m_gaps) {
            if (from <= moment && moment <= to) {
                return static_cast<double>(to - from) / 1e6;
            }
        }
        return 0.0;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    std::vector<std::pair<qint64, qint64>> m_gaps;
};

QPushButton* visibleButton(QWidget& widget, const QString& text)
{
    for (auto* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

// Runs the event loop until `condition` holds; the analyses' signals wake it.
void waitFor(const std::function<bool()>& condition)
{
    while (!condition()) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void processEventsFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(5);
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Installs in the data set, as the central screen does, and notes when.
class TimedInstaller : public Gui::ReAnalysedExperimentInstaller {
public:
    TimedInstaller(ExperimentDataSet& dataSet, const TimerGapProbe*& probe) : m_data_set(dataSet), m_probe(probe) {}
    void installReAnalysedExperiment(LibOrvidQt::Data::ExperimentContent&& content) override
    {
        m_data_set.setExperiment(std::move(content));
        if (m_probe != nullptr) {
            installedAt = m_probe->now();
        }
    }
    qint64 installedAt = -1;

private:
    ExperimentDataSet& m_data_set;
    const TimerGapProbe*& m_probe;
};

void analyzeUntilPreview(benchmark::State& state)
{
    auto dataSet = openedDataSet();
    state.counters["load_at_start"] = loadAverage();
    double longestGap = 0.0;
    double chamberPeak = 0.0;
    for (auto _ : state) {
        Gui::ReAnalyzeDialog dialog(dataSet.get(), 0, nullptr);
        dialog.resize(1200, 840);
        dialog.show();
        processEventsFor(50);
        const double residentBefore = BenchSupport::residentMiB();
        BenchSupport::resetPeakResident();
        bool failed = false;
        QObject::connect(&dialog, &Gui::ReAnalyzeDialog::rejected, [&] { failed = true; });
        TimerGapProbe probe;
        QElapsedTimer analyzing;
        analyzing.start();
        visibleButton(dialog, QStringLiteral("Analyze"))->click();
        waitFor([&] { return failed || dialog.currentPage() == Gui::ReAnalyzeDialog::PreviewPage; });
        // Drawn once.
        QApplication::processEvents();
        state.SetIterationTime(static_cast<double>(analyzing.nsecsElapsed()) / 1e9);
        longestGap = std::max(longestGap, probe.longestMilliseconds());
        chamberPeak = std::max(chamberPeak, BenchSupport::peakResidentMiB() - residentBefore);
        if (failed) {
            state.SkipWithError("the preview failed");
            break;
        }
    }
    state.counters["timer_max_gap_ms"] = longestGap;
    state.counters["chamber_peak_MiB"] = chamberPeak;
    state.counters["load_at_end"] = loadAverage();
    BenchSupport::reportPeakMemory(state);
}

void applyUntilInstalled(benchmark::State& state)
{
    auto dataSet = openedDataSet();
    state.counters["chambers"] = static_cast<double>(dataSet->chamberCount());
    state.counters["load_at_start"] = loadAverage();
    for (auto _ : state) {
        const TimerGapProbe* probe = nullptr;
        TimedInstaller installer(*dataSet, probe);
        Gui::QCWidget screen(dataSet.get(), &installer);
        screen.resize(1500, 1050);
        screen.show();
        screen.setChamberSelection({dataSet->sortedIndexOf(LibOrvid::Index(0))});
        processEventsFor(50);
        std::unique_ptr<TimerGapProbe> measuring;
        QElapsedTimer applying;
        std::size_t atOnce = 0;
        bool failed = false;
        // The pop-up runs its own event loop: it is answered from there.
        QTimer::singleShot(0, [&] {
            auto* dialog = QApplication::activeModalWidget()->findChild<Gui::ReAnalyzeDialog*>();
            QObject::connect(dialog, &Gui::ReAnalyzeDialog::rejected, [&] { failed = true; });
            visibleButton(*dialog, QStringLiteral("Analyze"))->click();
            waitFor([&] { return failed || dialog->currentPage() == Gui::ReAnalyzeDialog::PreviewPage; });
            if (failed) {
                return;
            }
            processEventsFor(50);
            measuring = std::make_unique<TimerGapProbe>();
            probe = measuring.get();
            QObject::connect(dialog->fullReAnalyzer(), &LibOrvidQt::FullReAnalyzer::starting,
                             [&, analyzer = dialog->fullReAnalyzer()] { atOnce = analyzer->concurrentChambers(); });
            applying.start();
            visibleButton(*dialog, QStringLiteral("Apply"))->click();
        });
        visibleButton(screen, QStringLiteral("Re-Analyze"))->click();
        const qint64 appliedIn = applying.isValid() ? applying.elapsed() : -1;
        if (failed || installer.installedAt < 0 || !measuring) {
            state.SkipWithError("the re-analysis was not installed");
            break;
        }
        // A tick after the install closes the interval that holds it.
        processEventsFor(50);
        state.SetIterationTime(static_cast<double>(appliedIn) / 1000.0);
        state.counters["install_wait_ms"] = measuring->gapHolding(installer.installedAt);
        state.counters["timer_max_gap_ms"] = measuring->longestExcept(installer.installedAt);
        state.counters["chambers_at_once"] = static_cast<double>(atOnce);
    }
    state.counters["load_at_end"] = loadAverage();
    BenchSupport::reportPeakMemory(state);
}

void previewOneChamber(benchmark::State& state)
{
    auto dataSet = openedDataSet();
    const auto config = ChamberGen::configFor(ChamberGen::fullSizeChamber(3));
    state.counters["load_at_start"] = loadAverage();
    double longestGap = 0.0;
    for (auto _ : state) {
        LibOrvidQt::ReAnalyzer analyzer(dataSet.get(), 0, nullptr);
        analyzer.setConfig(config);
        QEventLoop loop;
        bool failed = false;
        QObject::connect(&analyzer, &LibOrvidQt::ReAnalyzer::done, &loop, &QEventLoop::quit);
        QObject::connect(&analyzer, &LibOrvidQt::ReAnalyzer::error, &loop, [&](const QString& message) {
            failed = true;
            state.SkipWithError(message.toStdString().c_str());
            loop.quit();
        });
        TimerGapProbe probe;
        if (!analyzer.start()) {
            state.SkipWithError("the preview did not start");
            break;
        }
        loop.exec();
        longestGap = std::max(longestGap, probe.longestMilliseconds());
        if (failed) {
            break;
        }
    }
    state.counters["timer_max_gap_ms"] = longestGap;
    state.counters["load_at_end"] = loadAverage();
    BenchSupport::reportPeakMemory(state);
}

void reanalyseAllChambers(benchmark::State& state)
{
    auto dataSet = openedDataSet();
    const auto config = ChamberGen::configFor(ChamberGen::fullSizeChamber(3));
    state.counters["load_at_start"] = loadAverage();
    for (auto _ : state) {
        LibOrvidQt::FullReAnalyzer analyzer(dataSet.get(), nullptr);
        analyzer.setConfig(config);
        QEventLoop loop;
        bool failed = false;
        QObject::connect(&analyzer, &LibOrvidQt::FullReAnalyzer::done, &loop, &QEventLoop::quit);
        QObject::connect(&analyzer, &LibOrvidQt::FullReAnalyzer::error, &loop, [&](const QString& message) {
            failed = true;
            state.SkipWithError(message.toStdString().c_str());
            loop.quit();
        });
        TimerGapProbe probe;
        analyzer.start(true);
        loop.exec();
        state.counters["timer_max_gap_ms"] = probe.longestMilliseconds();
        if (failed) {
            break;
        }
        const auto experiment = analyzer.buildExperiment();
        state.counters["chambers_at_once"] = static_cast<double>(analyzer.concurrentChambers());
        state.counters["droplets"] = static_cast<double>(experiment.chambers().front()->dropletCount());
    }
    state.counters["load_at_end"] = loadAverage();
    BenchSupport::reportPeakMemory(state);
}

} // namespace

BENCHMARK(analyzeUntilPreview)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(applyUntilInstalled)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(previewOneChamber)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(reanalyseAllChambers)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
