// The export form's run of every element but the plots (workbook and CSV tables, compensation,
// QC, droplet-level data, chamber images, configuration, plot settings and .zva) over the large
// experiment, into a tmpfs folder: run_ms from the Export click to the unfrozen window, and
// max_gap_ms, the longest the GUI thread went without serving a 10 ms timer while the window
// was frozen.
//
// build/bench/exportform

#include "benchsupport/LargeExportDataSet.h"
#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"

#include "screens/export/ExportWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace Vostra;

namespace {

// Keeps the desktop's file browser shut when a run succeeds.
class FolderOpener : public QObject {
    Q_OBJECT
public:
    FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

public slots:
    void open(const QUrl&) {}
};

void exportEveryElementButPlots(benchmark::State& state)
{
    FolderOpener opener;
    auto dataSet = BenchSupport::largeExportDataSet();
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/vexor-exportform-XXXXXX")
                                                                : QDir::tempPath() + "/vexor-exportform-XXXXXX");
    Gui::ExportWidget form(dataSet.get(), nullptr);
    form.resize(1366, 768);
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("export_directory_edit"))->setText(dir.path());
    for (auto* box : form.findChildren<QCheckBox*>()) {
        if (box->isEnabled() && box->text() != QStringLiteral("Plots")) {
            box->setChecked(true);
        }
    }
    bool frozen = false;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 maxGap = 0;
    QTimer probe;
    probe.setInterval(10);
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (frozen) {
            maxGap = std::max(maxGap, now - last);
        }
        last = now;
        // The question of an existing export and the success: "Yes", then closed.
        if (auto* modal = QApplication::activeModalWidget()) {
            for (auto* button : modal->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Yes")) {
                    button->click();
                    return;
                }
            }
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->done(QDialog::Rejected);
            }
        }
    });
    QObject::connect(&form, &Gui::ExportWidget::askForFreezeGui, [&] {
        frozen = true;
        last = clock.nsecsElapsed();
    });
    QObject::connect(&form, &Gui::ExportWidget::releaseFreezeGui, [&] { frozen = false; });
    const double loaded = BenchSupport::residentMiB();
    BenchSupport::resetPeakResident();
    clock.start();
    probe.start();
    double runMs = 0;
    for (auto _ : state) {
        maxGap = 0;
        const qint64 start = clock.nsecsElapsed();
        form.findChild<QPushButton*>(QStringLiteral("export_button"))->click();
        while (frozen) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        runMs = static_cast<double>(clock.nsecsElapsed() - start) / 1e6;
        QApplication::processEvents();
    }
    state.counters["run_ms"] = runMs;
    state.counters["max_gap_ms"] = static_cast<double>(maxGap) / 1e6;
    state.counters["peak_above_loaded_MiB"] = BenchSupport::peakResidentMiB() - loaded;
    BenchSupport::reportPeakMemory(state);
}

} // namespace

BENCHMARK(exportEveryElementButPlots)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(2);

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplicationAndSizedPool(argc, argv);
}

#include "exportform.moc"
