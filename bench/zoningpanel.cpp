// The zoning panel on an experiment of 48 chambers x 20,000 droplets x 6 channels with eight
// populations, through its controls: a typed threshold until the panel and the data set have
// handled the zoning change, Apply until the droplets are rezoned and the statistics
// recomputed, Auto until the computed thresholds are installed and shown, and the switch from
// polygons to thresholds (question answered at once) until the default populations exist.
// The plots beside the panel are not part of the figures.

#include "benchsupport/PeakMemory.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"
#include "screens/zoning/ThresholdsWidget.h"
#include "screens/zoning/ZoningWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Vostra;
using LibOrvidQt::Data::ExperimentDataSet;

namespace {

constexpr std::size_t chamberCount = 48;
constexpr std::size_t dropletsPerChamber = 20000;

struct Setting {
    Setting()
    {
        auto experiment = TestSupport::ExperimentBuilder()
                              .channels({0, 1, 2, 3, 4, 5})
                              .chambers(chamberCount)
                              .dropletsPerChamber(dropletsPerChamber)
                              .build();
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(
            std::move(experiment), LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(6)}, {}));
        dataSet.setThresholdsAndReconnect(dataSet.compensation().compensation, dataSet.channelIds());
        while (dataSet.populationCount() < 8) {
            const auto index = dataSet.addPopulation();
            dataSet.experiment().population(index).zones = {index.position * 2, index.position * 2 + 1};
            dataSet.onPopulationUpdated(index);
        }
        // Built over the loaded experiment, so that its fields and buttons are the first ones.
        panel = std::make_unique<Gui::ZoningWidget>(&dataSet, LibOrvidQt::FourColors);
        panel->resize(1100, 330);
        panel->show();
        QApplication::processEvents();
        field = panel->findChild<Gui::ThresholdsWidget*>()->findChild<QLineEdit*>();
    }

    QPushButton* button(const char* objectName) const
    {
        return panel->findChild<QPushButton*>(QString::fromLatin1(objectName));
    }
    // Alternating values, so that every entry changes the temporary zoning.
    void typeNext()
    {
        field->setText(QString::number(++round % 2 == 0 ? 4100 : 4200));
        emit field->editingFinished();
    }

    ExperimentDataSet dataSet;
    std::unique_ptr<Gui::ZoningWidget> panel;
    QLineEdit* field = nullptr;
    int round = 0;
};

double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void BM_TypedThresholdUntilHandled(benchmark::State& state)
{
    Setting setting;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        setting.typeNext();
        QApplication::processEvents();
    }
    if (LibOrvidQt::Zoning::equals(setting.dataSet.experiment().zoning(), setting.dataSet.experiment().temporaryZoning())) {
        state.SkipWithError("the typed value did not reach the temporary zoning");
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}

void BM_ApplyUntilRezoned(benchmark::State& state)
{
    Setting setting;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        state.PauseTiming();
        setting.typeNext();
        QApplication::processEvents();
        state.ResumeTiming();
        setting.button("ApplyButton")->click();
        QApplication::processEvents();
    }
    if (!LibOrvidQt::Zoning::equals(setting.dataSet.experiment().zoning(), setting.dataSet.experiment().temporaryZoning())) {
        state.SkipWithError("the zoning was not applied");
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}

void BM_AutoUntilShown(benchmark::State& state)
{
    Setting setting;
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        setting.button("AutoButton")->click();
        QApplication::processEvents();
    }
    if (setting.field->text().isEmpty()) {
        state.SkipWithError("no threshold shown");
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}

void BM_PolygonsToThresholds(benchmark::State& state)
{
    Setting setting;
    auto* strategy = setting.panel->findChild<QComboBox*>(QStringLiteral("zoningwidget_zoning_cb"));
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        state.PauseTiming();
        const auto& current = setting.dataSet.experiment().zoning();
        setting.dataSet.resetZoning(LibOrvidQt::Zoning::Polygons(LibOrvidQt::Zoning::channels(current),
                                                                 LibOrvidQt::Zoning::chamberCount(current), true));
        QApplication::processEvents();
        state.ResumeTiming();
        QTimer::singleShot(0, [] {
            for (auto* answer : QApplication::activeModalWidget()->findChildren<QPushButton*>()) {
                if (answer->text() == QStringLiteral("Yes")) {
                    answer->click();
                }
            }
        });
        strategy->setCurrentIndex(0);
        QApplication::processEvents();
    }
    if (setting.dataSet.populationCount() != 6 ||
        !LibOrvidQt::Zoning::isPosNegThreshold(setting.dataSet.experiment().zoning())) {
        state.SkipWithError("the switch did not build the default populations");
    }
    cpu.report(state);
    BenchSupport::reportPeakMemory(state);
}

} // namespace

BENCHMARK(BM_TypedThresholdUntilHandled)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ApplyUntilRezoned)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AutoUntilShown)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PolygonsToThresholds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
