// What the explore screen's chamber display panel and the QC chamber view add to their chamber
// views: a chamber change and a channel switch, each with the repaint, on the bare view and on
// the panel or QC view (whose controls and quality flags follow the view and are repainted
// with it), over two copies of a full-size generated chamber in three channels (about 20,000
// droplets). The view is 1200 x 900 pixels in all, so that the difference between a bare row
// and its screen's row is the screen's own cost.

#include "benchsupport/GeneratedChamberDataSet.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "chambergen/ChamberGenerator.h"
#include "liborvidgui/channels/ChannelSelectionWidget.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "screens/explore/ChamberDisplay.h"
#include "screens/qc/QCChamberWidget.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"
#include "visualization/chamberviews/ChamberWithPopulationWidget.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>
#include <QWindow>

#include <benchmark/benchmark.h>

using namespace Vostra;
using Gui::Visualization::ChamberWidgets::ChamberWithAnnotationsWidget;
using Gui::Visualization::ChamberWidgets::ChamberWithPopulationWidget;
using LibOrvid::Index;

namespace {

const QSize viewSize(1200, 900);

// Two copies of the generated chamber in a data set, made once.
LibOrvidQt::Data::ExperimentDataSet& dataSet()
{
    static const auto made = BenchSupport::generatedChamberDataSet(ChamberGen::fullSizeChamber(3), 2);
    return *made;
}

// Painting needs the window exposed, which the platform reports through the event loop.
void showExposed(QWidget& widget)
{
    widget.show();
    for (int round = 0; round < 100 && !(widget.windowHandle() != nullptr && widget.windowHandle()->isExposed());
         ++round) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

// The bare view and the panel, each shown on chamber 0 with its view at viewSize.
struct BareView {
    BareView() : view(&dataSet(), nullptr)
    {
        view.resize(viewSize);
        showExposed(view);
        view.onChamberSelectionChanged({Index(0)});
        view.viewport()->repaint();
    }
    void showChamber(std::uint64_t chamber) { view.onChamberSelectionChanged({Index(chamber)}); }
    void showChannel(int channel) { view.onChannelChanged(channel); }
    void repaint() { view.viewport()->repaint(); }
    const ChamberWithPopulationWidget& chamberView() const { return view; }
    ChamberWithPopulationWidget view;
};

// The QC screen's bare view: crosses on every droplet and artefact.
struct BareAnnotationsView {
    BareAnnotationsView() : view(&dataSet(), false, nullptr)
    {
        view.resize(viewSize);
        showExposed(view);
        view.onChamberSelectionChanged({Index(0)});
        view.viewport()->repaint();
    }
    void showChamber(std::uint64_t chamber) { view.onChamberSelectionChanged({Index(chamber)}); }
    void showChannel(int channel) { view.onChannelChanged(channel); }
    void repaint() { view.viewport()->repaint(); }
    const ChamberWithAnnotationsWidget& chamberView() const { return view; }
    ChamberWithAnnotationsWidget view;
};

struct Panel {
    Panel() : panel(&dataSet())
    {
        panel.resize(viewSize);
        showExposed(panel);
        // Grown by what the controls and margins take, so that the view gets viewSize.
        const QSize taken = panel.size() - panel.chamberView()->size();
        panel.resize(viewSize + taken);
        QCoreApplication::processEvents();
        panel.onChamberSelectionChanged({Index(0)});
        panel.repaint();
        channelButtons = panel.findChild<LibOrvidGui::ChannelSelectionWidget*>()->findChildren<QAbstractButton*>();
    }
    void showChamber(std::uint64_t chamber) { panel.onChamberSelectionChanged({Index(chamber)}); }
    // As the user does it: a click on the channel's button of the selector.
    void showChannel(int channel) { channelButtons.at(channel)->click(); }
    void repaint() { panel.repaint(); }
    const ChamberWithPopulationWidget& chamberView() const { return *panel.chamberView(); }
    Gui::ChamberDisplay panel;
    QList<QAbstractButton*> channelButtons;
};

// The QC screen's chamber view in its screen form, with its legend, flags and a bottom button.
struct QCView {
    QCView() : widget(&dataSet(), new QPushButton(QStringLiteral("Re-Analyze")), false, false)
    {
        widget.resize(viewSize);
        showExposed(widget);
        const QSize taken = widget.size() - widget.chamberView()->size();
        widget.resize(viewSize + taken);
        QCoreApplication::processEvents();
        widget.onChamberSelectionChanged({Index(0)});
        widget.repaint();
        channelButtons = widget.findChild<LibOrvidGui::ChannelSelectionWidget*>()->findChildren<QAbstractButton*>();
    }
    void showChamber(std::uint64_t chamber) { widget.onChamberSelectionChanged({Index(chamber)}); }
    void showChannel(int channel) { channelButtons.at(channel)->click(); }
    void repaint() { widget.repaint(); }
    const ChamberWithAnnotationsWidget& chamberView() const { return *widget.chamberView(); }
    Gui::QCChamberWidget widget;
    QList<QAbstractButton*> channelButtons;
};

// The peak memory, the view's size and the channel shown at the end.
template <class Shown> void addFigures(benchmark::State& state, const Shown& shown)
{
    BenchSupport::reportPeakMemory(state);
    state.counters["view_width"] = shown.chamberView().width();
    state.counters["view_height"] = shown.chamberView().height();
    state.counters["channel"] = shown.chamberView().currentChannelIndex();
}

template <class Shown> void BM_ChamberChange(benchmark::State& state)
{
    Shown shown;
    std::uint64_t chamber = 0;
    for (auto _ : state) {
        chamber = 1 - chamber;
        shown.showChamber(chamber);
        shown.repaint();
    }
    addFigures(state, shown);
}
BENCHMARK_TEMPLATE(BM_ChamberChange, BareView)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChamberChange, Panel)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChamberChange, BareAnnotationsView)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChamberChange, QCView)->Unit(benchmark::kMillisecond);

template <class Shown> void BM_ChannelSwitch(benchmark::State& state)
{
    Shown shown;
    int channel = 0;
    for (auto _ : state) {
        channel = (channel + 1) % 3;
        shown.showChannel(channel);
        shown.repaint();
    }
    addFigures(state, shown);
}
BENCHMARK_TEMPLATE(BM_ChannelSwitch, BareView)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChannelSwitch, Panel)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChannelSwitch, BareAnnotationsView)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ChannelSwitch, QCView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplication(argc, argv);
}
