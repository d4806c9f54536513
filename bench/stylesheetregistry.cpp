// The style-sheet registry on a resize of the main window: 300 registered push buttons (of
// both button kinds) and 50 fixed-width panels, all shown in one window, resized within one
// size class and across the switch between the two sizes.

#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "gui/style/StyleSheetRegistry.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>

using Vostra::Gui::StyleSheetRegistry;

namespace {

// A window of registered widgets, shown, as a main window's screens would be.
class RegisteredWindow {
public:
    RegisteredWindow()
    {
        auto* layout = new QGridLayout(&window);
        auto& registry = StyleSheetRegistry::instance();
        for (int i = 0; i < 300; ++i) {
            auto* button = new QPushButton(QStringLiteral("Button %1").arg(i));
            registry.applyStyle(button, i % 3 == 0 ? Vostra::Gui::SmallButton : Vostra::Gui::Button);
            layout->addWidget(button, i / 20, i % 20);
        }
        for (int i = 0; i < 50; ++i) {
            auto* panel = new QLabel(QStringLiteral("Panel %1").arg(i));
            registry.registerFixedWidthWidget(panel);
            layout->addWidget(panel, 15 + i / 10, i % 10);
        }
        window.show();
        QApplication::processEvents();
    }

    QWidget window;
};

// Alternates the window between the two heights, as a window drag does.
void BM_Resize(benchmark::State& state, int firstHeight, int secondHeight)
{
    RegisteredWindow shown;
    auto& registry = StyleSheetRegistry::instance();
    registry.updateResolution({1600, firstHeight});
    int height = firstHeight;
    for (auto _ : state) {
        height = height == firstHeight ? secondHeight : firstHeight;
        registry.updateResolution({1600, height});
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK_CAPTURE(BM_Resize, WithinSize, 1000, 1001)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Resize, AcrossTheSwitch, 1000, 900)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
