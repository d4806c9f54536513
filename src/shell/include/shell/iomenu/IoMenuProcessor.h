#pragma once
// Carries out the I/O entries of the main window's file menu and the PDF report of the export
// stage: asks for a path, then loads or saves the experiment's side files (zoning and
// populations, compensation, plot settings, the experiment template) or writes the report in
// the background while the main window is frozen.

#include "liborvidqt/compensation/Compensation.h"

#include <QObject>
#include <QString>

#include <tl/expected.hpp>

#include <functional>
#include <memory>

template <typename T> class QFutureWatcher;
class QWidget;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class ExperimentFileHelper;
class ExperimentTaskRunner;
class PlotExporter;
// The fixed texts of one kind of side file.
struct IoMenuFileKind;

// GUI thread. While no experiment is loaded every entry shows the no-experiment message and
// opens no dialog. A cancelled dialog changes, logs and records nothing. Every failure, of
// whatever kind, is shown as the entry's prefix followed by its cause ("unknown error" for a
// non-standard one) and never leaves a slot; a failed load leaves the experiment as it was.
// Loads leave audit-trail entries; saves write to the chosen path unchanged.
class IoMenuProcessor : public QObject {
    Q_OBJECT

public:
    // The path of the written report, or the failure text.
    using ReportResult = tl::expected<QString, QString>;

    // Neither the data set nor the exporter is owned. `parent` is the main window (not null:
    // contract), the parent of every dialog and pop-up opened here.
    IoMenuProcessor(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter, QObject* parent);
    // Waits for a report still being written.
    ~IoMenuProcessor() override;
    // The runner of the experiment tasks (not owned), one of which applies a loaded
    // compensation: the loading entry waits for that task's result, so that it follows the
    // task's own entry. Without one the entry follows the signal at once.
    void setExperimentTasks(ExperimentTaskRunner* tasks) { m_tasks = tasks; }

signals:
    // A compensation read from a file, for the central screen to apply.
    void newCompensation(LibOrvid::CompensationWithName compensation);
    // The data set holds plot sets read from a file.
    void newPlotSets();
    void askForFreezeGui();
    void releaseFreezeGui();

public slots:
    void ioZvaSave();
    void ioZvaLoad();
    void ioZvpSave();
    void ioZvpLoad();
    void ioZvmSave();
    void ioZvmLoad();
    void ioZvxSave();
    // Asks for the report's path, freezes the window and writes the report on a pool thread;
    // a request while a report is being written is ignored.
    void ioPdfReportSave(bool is_audit_trail_exported);
    // On the report's end: unfreezes the window, records and announces the written report and
    // opens it, or shows that it failed and logs the cause at severity 2.
    void onPdfReportDone();

private:
    // False, after the no-experiment message, while no experiment is loaded.
    bool hasExperiment() const;
    // The shared frame of the load entries: dialog, log line, then `steps` inside one handler
    // that shows any failure and then records `failureEntry` (when not empty).
    void load(const IoMenuFileKind& kind, const std::function<void(const QString& path)>& steps,
              const std::wstring& failureEntry);
    // The shared frame of the save entries: dialog on the proposed name, log line, `save`.
    void save(const IoMenuFileKind& kind, const QString& defaultName, const std::function<void(const QString& path)>& save);
    void loadAnalysis(const QString& path);
    void loadCompensation(const QString& path);
    void loadPlotSettings(const QString& path);
    void showFailure(const QString& prefix) const;
    // Records an entry whose failure must not hide the one being reported: it is only logged.
    void addAuditEntryQuietly(const std::wstring& text) const;

    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    QWidget* m_parentWindow;
    std::unique_ptr<ExperimentFileHelper> m_fileHelper;
    QFutureWatcher<ReportResult>* m_reportWatcher;
    ExperimentTaskRunner* m_tasks = nullptr;
};

} // namespace Vostra::Gui
