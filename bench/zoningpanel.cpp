// The zoning panel on an experiment of 48 chambers x 20,000 droplets x 6 channels with eight
// populations, through its controls: a typed threshold until the panel and the data set have
// handled the zoning change, Apply until the droplets are rezoned and the statistics
// recomputed, Auto until the computed thresholds are installed and shown, and the switch from
// polygons to thresholds (question answered at once) until the default populations exist.
// With page:1 the panel is the one of the analysis screen's 2-D dot-plot page, all 48 chambers
// selected, and each action is timed until the page's three plots have been repainted with it;
// with page:0 the panel stands alone.
//
// All cores: build/bench/zoningpanel. One core: VEXOR_POOL_THREADS=1 taskset -c 0 build/bench/zoningpanel

#include "benchsupport/PoolFigures.h"
#include "benchsupport/ProcessCpuTime.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"
#include "screens/dotplots/Dotplot2dWidget.h"
#include "screens/zoning/ThresholdsWidget.h"
#include "screens/zoning/ZoningWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <qwt_plot_canvas.h>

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
    explicit Setting(bool withPage)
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
        if (withPage) {
            page = std::make_unique<Gui::Dotplot2dWidget>(&dataSet, nullptr);
            page->resize(1600, 1000);
            page->show();
            page->processNewChannelConfiguration(dataSet.axisParameters());
            page->loadNewPlotSets(dataSet.plotSets().dotplot2DSets());
            QList<LibOrvid::Index> chambers;
            for (std::size_t c = 0; c < chamberCount; ++c) {
                chambers.append(LibOrvid::Index(c));
            }
            page->onChamberSelectionChanged(chambers);
            panel = page->zoningWidget();
        } else {
            ownPanel = std::make_unique<Gui::ZoningWidget>(&dataSet, LibOrvidQt::FourColors);
            ownPanel->resize(1100, 330);
            ownPanel->show();
            panel = ownPanel.get();
        }
        QApplication::processEvents();
        field = panel->findChild<Gui::ThresholdsWidget*>()->findChild<QLineEdit*>();
    }

    // The queued zoning updates handled, then the page's plots repainted.
    void showResult() const
    {
        QApplication::processEvents();
        if (page) {
            for (const auto& [cell, plot] : page->plots()) {
                plot->canvas()->repaint();
            }
        }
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
    std::unique_ptr<Gui::Dotplot2dWidget> page;
    std::unique_ptr<Gui::ZoningWidget> ownPanel;
    Gui::ZoningWidget* panel = nullptr;
    QLineEdit* field = nullptr;
    int round = 0;
};

double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

void BM_TypedThresholdUntilHandled(benchmark::State& state)
{
    Setting setting(state.range(0) != 0);
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        setting.typeNext();
        setting.showResult();
    }
    if (LibOrvidQt::Zoning::equals(setting.dataSet.experiment().zoning(), setting.dataSet.experiment().temporaryZoning())) {
        state.SkipWithError("the typed value did not reach the temporary zoning");
    }
    BenchSupport::reportPoolFigures(state, cpu);
}

void BM_ApplyUntilRezoned(benchmark::State& state)
{
    Setting setting(state.range(0) != 0);
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        state.PauseTiming();
        setting.typeNext();
        QApplication::processEvents();
        state.ResumeTiming();
        setting.button("ApplyButton")->click();
        setting.showResult();
    }
    if (!LibOrvidQt::Zoning::equals(setting.dataSet.experiment().zoning(), setting.dataSet.experiment().temporaryZoning())) {
        state.SkipWithError("the zoning was not applied");
    }
    BenchSupport::reportPoolFigures(state, cpu);
}

void BM_AutoUntilShown(benchmark::State& state)
{
    Setting setting(state.range(0) != 0);
    const BenchSupport::ProcessCpuTime cpu;
    for (auto _ : state) {
        setting.button("AutoButton")->click();
        setting.showResult();
    }
    if (setting.field->text().isEmpty()) {
        state.SkipWithError("no threshold shown");
    }
    BenchSupport::reportPoolFigures(state, cpu);
}

void BM_PolygonsToThresholds(benchmark::State& state)
{
    Setting setting(state.range(0) != 0);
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
        setting.showResult();
    }
    if (setting.dataSet.populationCount() != 6 ||
        !LibOrvidQt::Zoning::isPosNegThreshold(setting.dataSet.experiment().zoning())) {
        state.SkipWithError("the switch did not build the default populations");
    }
    BenchSupport::reportPoolFigures(state, cpu);
}

// Each action runs on the panel alone (page 0) and until the 2-D page shows it (page 1),
// reporting the minimum of its repetitions.
void withAndWithoutPage(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(0)
        ->Arg(1)
        ->ArgName("page")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", minimum)
        ->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_TypedThresholdUntilHandled)->Apply(withAndWithoutPage)->Repetitions(5);
BENCHMARK(BM_ApplyUntilRezoned)->Apply(withAndWithoutPage)->Repetitions(5);
BENCHMARK(BM_AutoUntilShown)->Apply(withAndWithoutPage)->Repetitions(3);
BENCHMARK(BM_PolygonsToThresholds)->Apply(withAndWithoutPage)->Repetitions(3);

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplicationAndSizedPool(argc, argv);
}
