// The pick modes over a page of 200 pickable widgets, shown: arming a mode (every filter
// shows its frame) and ending it, and the number of widgets on the page after many armings.

#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "gui/pickmodes/ActionStateHoverlayFilter.h"
#include "gui/pickmodes/ActionStateManager.h"

#include <QApplication>
#include <QGridLayout>
#include <QWidget>

#include <benchmark/benchmark.h>


using Vostra::Gui::ActionState::ActionStateHoverlayFilter;
using Vostra::Gui::ActionState::ActionStateManager;

namespace {

// A shown top-level page with a grid of 10 rows by 20 columns of plain widgets, each with its own
// hover filter. The layout makes the widgets children of the page, so they are destroyed with it.
class PickablePage {
public:
    PickablePage()
    {
        auto* layout = new QGridLayout(&page);
        for (int i = 0; i < 200; ++i) {
            auto* plot = new QWidget;
            plot->setMinimumSize(40, 30);
            // The filter is a child of the widget it watches and ends with it.
            plot->installEventFilter(new ActionStateHoverlayFilter(plot));
            layout->addWidget(plot, i / 20, i % 20);
        }
        page.resize(1600, 900);
        page.show();
        QApplication::processEvents();
    }

    // Searches recursively, so widgets nested inside the 200 are counted too.
    int widgetCount() const { return page.findChildren<QWidget*>().size(); }

    QWidget page;
};

void BM_ArmAndEnd(benchmark::State& state)
{
    PickablePage shown;
    auto& manager = ActionStateManager::instance();
    // One arming before the first count puts widgets created on first use into the baseline; only
    // those added by later armings make the counts differ.
    manager.setState(ActionStateManager::DisplayHelp);
    manager.reset();
    const int afterFirst = shown.widgetCount();
    for (auto _ : state) {
        manager.setState(ActionStateManager::SaveAsImage);
        manager.reset();
    }
    for (int i = 0; i < 1000; ++i) {
        // Goes through the state values 0 to 3 in turn without a reset between them, so direct
        // changes from one mode to another are covered as well.
        manager.setState(static_cast<ActionStateManager::ActionState>(i % 4));
    }
    manager.reset();
    const int afterMany = shown.widgetCount();
    state.counters["widgets_after_first_arming"] = afterFirst;
    state.counters["widgets_after_1000_more"] = afterMany;
    if (afterMany != afterFirst) {
        state.SkipWithError("the armings left widgets behind");
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_ArmAndEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
