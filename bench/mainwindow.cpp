// The main window: building and showing it until the home page is on screen, as at a start
// without a file on the command line (research mode, offscreen).

#include "shell/homepage/HomePage.h"
#include "shell/mainwindow/MainWindow.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

void BM_StartUntilTheHomePageShows(benchmark::State& state)
{
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    Vostra::LibElectronicRecords::RuoService service;
    Vostra::LibElectronicRecords::userService = &service;
    for (auto _ : state) {
        Vostra::Gui::MainWindow window;
        bool shown = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* home = modal == nullptr ? nullptr : modal->findChild<Vostra::Gui::HomePage*>();
            if (home != nullptr && home->isVisible()) {
                shown = true;
                modal->reject();
            }
        });
        poll.start();
        Vostra::Gui::showMainWindow(&window, true);
        while (!shown) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        state.PauseTiming();
        poll.stop();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    Vostra::LibElectronicRecords::userService = nullptr;
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_StartUntilTheHomePageShows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return Vostra::BenchSupport::runWithApplication(argc, argv);
}
