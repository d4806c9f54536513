// The I/O menu on an experiment of 48 chambers x 20,000 droplets x 6 channels: loading a
// zoning-and-populations file until its zoning is applied (droplets rezoned, statistics
// recomputed), and saving the experiment's template. Both through the menu's slots, with the
// dialog answered at once.

#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "datamodelsupport/UniformThresholds.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/files/ExperimentFileHelper.h"
#include "gui/helpers/FileDialogs.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "shell/iomenu/IoMenuProcessor.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Vostra;
using LibOrvidQt::Data::ExperimentDataSet;

namespace {

constexpr std::size_t chamberCount = 48;
constexpr std::size_t dropletsPerChamber = 20000;

class AnsweringDialogs : public Gui::FileDialogs {
public:
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    QString answer;
};

// Threshold zoning over six channels at `threshold`, with eight populations of two zones.
void setZoning(LibOrvidQt::Data::Experiment& experiment, std::size_t threshold)
{
    TestSupport::applyUniformThresholds(experiment, threshold);
    while (experiment.populationCount() < 8) {
        const auto index = experiment.addPopulation();
        experiment.population(index).zones = {index.position * 2, index.position * 2 + 1};
    }
}

// The analysis file of an experiment of six channels zoned at `threshold`.
void writeAnalysisFile(const QString& path, std::size_t threshold)
{
    auto experiment = TestSupport::ExperimentBuilder().channels({0, 1, 2, 3, 4, 5}).chambers(1).build();
    setZoning(experiment, threshold);
    ExperimentDataSet dataSet;
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
        std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(6)}, {}));
    Gui::ExperimentFileHelper(&dataSet, nullptr).saveAnalysisFile(path, LibOrvid::Index(0));
}

struct Setting {
    Setting()
    {
        auto experiment = TestSupport::ExperimentBuilder()
                              .channels({0, 1, 2, 3, 4, 5})
                              .chambers(chamberCount)
                              .dropletsPerChamber(dropletsPerChamber)
                              .build();
        setZoning(experiment, 4000);
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
            std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(6)}, {}));
        auto answering = std::make_unique<AnsweringDialogs>();
        dialogs = answering.get();
        Gui::setFileDialogs(std::move(answering));
        // Two analysis files whose thresholds differ, so that every load changes the zoning.
        writeAnalysisFile(folder.filePath("4000.zva"), 4000);
        writeAnalysisFile(folder.filePath("6000.zva"), 6000);
    }
    ~Setting() { Gui::setFileDialogs(nullptr); }

    QTemporaryDir folder;
    ExperimentDataSet dataSet;
    QWidget window;
    Gui::IoMenuProcessor menu{&dataSet, nullptr, &window};
    AnsweringDialogs* dialogs = nullptr;
};

double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void BM_LoadAnalysisUntilApplied(benchmark::State& state)
{
    Setting setting;
    std::size_t round = 0;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        setting.dialogs->answer = setting.folder.filePath(++round % 2 == 0 ? "6000.zva" : "4000.zva");
        setting.menu.ioZvaLoad();
    }
    const auto thresholds = boost::get<LibOrvidQt::Zoning::PosNegThreshold>(setting.dataSet.experiment().zoning())
                                .thresholdsOfChamber(chamberCount - 1);
    if (thresholds.at(5) != (round % 2 == 0 ? 6000u : 4000u)) {
        state.SkipWithError("the zoning was not applied");
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}

void BM_SaveTemplate(benchmark::State& state)
{
    Setting setting;
    setting.dialogs->answer = setting.folder.filePath("template.zvx");
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        setting.menu.ioZvxSave();
    }
    if (!QFileInfo::exists(setting.dialogs->answer)) {
        state.SkipWithError("no template written");
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}

} // namespace

BENCHMARK(BM_LoadAnalysisUntilApplied)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveTemplate)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
