#pragma once
// The central widget of the main window: the five stages over the eight stage screens, and
// the hub that keeps those screens in step (chamber selection, permissions, channels, plot
// settings, freeze requests and the export of every plot).

#include "shell/centraltabwidget/CentralTabWidget.h"
#include "shell/tasks/ConcurrentTaskResult.h"

#include "screens/experiment/ReAnalysedExperimentInstaller.h"

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class AnalyseDataWidget;
class CompensationWidget;
class EditDataWidget;
class ExperimentTaskRunner;
class ExploreWidget;
class ExportTabs;
class PlotExporter;
class QCWidget;
class ViewResultsGraphs;
class ViewResultsTableWithHeader;

// The experiment tasks (open, add, save, save as, apply a compensation) run one at a time on
// the global thread pool between heavyProcessingStarted and heavyProcessingFinished; every
// question and message comes before or after them, on the GUI thread. While one runs, or its
// result is being handled, every other task, and a save on the GUI thread, is refused.
class CentralScreen : public CentralTabWidget::CentralTabWidget, public ReAnalysedExperimentInstaller {
    Q_OBJECT

public:
    using ConcurrentTaskResult = Vostra::Gui::ConcurrentTaskResult;
    using AddResult = Vostra::Gui::AddResult;

    // Neither the data set nor the exporter is owned. ANALYZE DATA, plots, is open afterwards.
    CentralScreen(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                  QWidget* parent = nullptr);
    // Waits for a running experiment task, whose body reaches this screen and the data set.
    ~CentralScreen() override;

    void loadCompensation(LibOrvid::CompensationWithName compensation);

    // Adds the experiment file at the path to the loaded experiment; an empty path or a file
    // that does not exist does nothing.
    void addNewExperiment(const QString& file_path);
    // Pool thread of the open task: the regulatory and checksum checks, then the experiment
    // replaces the loaded one. Throws on a failure, the loaded experiment kept.
    void applyLoadedExperiment(LibOrvidQt::Data::ExperimentContent&& content, const QString& file_path,
                               const boost::optional<std::wstring>& parsed_checksum);
    void installReAnalysedExperiment(LibOrvidQt::Data::ExperimentContent&& content) override;
    // Runs the experiment tasks, one at a time.
    const ExperimentTaskRunner* experimentTasks() const { return m_tasks; }
    ExperimentTaskRunner* experimentTasks() { return m_tasks; }

signals:
    void exit();
    void heavyProcessingStarted();
    void heavyProcessingFinished();
    void plortExportDone();
    void help();
    void recentFileOpened(QString);
    void generatePdfReport(bool is_audit_trail_exported);
    void experimentLoaded();

private slots:
    // Asks for a file to add.
    void addNewExperiment();
    void onCurrentIndexChanged();
    void onConcurrentTaskFinished();
    void selectTabAfterOpenExperiment();
    void clearChamberSelection();

public slots:
    // Every screen re-checks the user's permissions; experimentLoaded follows.
    void checkWidgetsPermissions();
    // Opens the file, after the save question when the experiment is modified, and puts it
    // first among the recent files. A missing file fails in the task.
    void doOpenExperiment(QString file_path);
    // The save question when the experiment is modified, then the open dialog.
    void openExperiment();
    // Without an experiment nothing happens; without a file path it is saveAsExperiment. Not
    // `asynch`: written on this thread, a failure shown and the experiment left modified.
    void saveExperiment(bool asynch = true);
    void saveAsExperiment(bool asynch = true);
    // Shows the home page over the central screen until it closes; a recent file chosen there
    // opens it, "OPEN" shows the open dialog; both after the save question (doOpenExperiment,
    // openExperiment).
    void displayHomePage(QStringList recent_files);
    // The compensation in force changes nothing.
    void setCompensation(LibOrvid::CompensationWithName compensation, bool is_comming_from_io_menu);
    // Without a loaded experiment nothing changes.
    void refreshPlotSets();
    // The loaded experiment's audit trail in a modal pop-up; without an experiment, the
    // message that one is needed.
    void displayAuditTrail();

private slots:
    // Brings each plot page to the front, writes every plot into the directory and signals
    // plortExportDone in every case; a writer's failure is kept in the plot exporter for the
    // export screen, which reports it.
    void exportPlots(QString destination);
    void onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters);

private:
    // Three quarters of the central screen's width and height.
    QSize popUpSize() const;
    // By slot name: pages without the selection slot are skipped.
    void setChamberSelectionOnAllPages(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes);

    // The experiment tasks' steps on either side of the pool thread.
    void askToSaveThen(const std::function<void()>& next);
    void chooseExperimentToOpen();
    void startOpenTask(const QString& file_path);
    ConcurrentTaskResult loadExperiment(QString file_path);
    AddResult addLoadedExperiment(LibOrvidQt::Data::ExperimentContent&& content);
    void saveThen(bool asynch, std::function<void()> followUp);
    void saveAsThen(bool asynch, std::function<void()> followUp);
    // Steps that act on screens: queued to the GUI thread from a pool thread, else run here.
    void onGuiThread(std::function<void()> step);
    void installExperiment(LibOrvidQt::Data::ExperimentContent&& content, bool fromFile);
    void handleSuccess(const ConcurrentTaskResult& result);
    // A failed open that left the experiment in place gives the pages its selection back.
    void handleFailure(const ConcurrentTaskResult& result);
    // Brings every screen in step with a newly installed experiment, then opens the analysis
    // stage on all its rows.
    void onExperimentOpened();
    // The same without changing the stage or the selection.
    void refreshScreensForInstalledExperiment();
    void onExperimentAdded(const AddResult& added);

    LibOrvidQt::Data::ExperimentDataSet* m_dataSet;
    QCWidget* m_qc;
    EditDataWidget* m_editData;
    CompensationWidget* m_compensation;
    AnalyseDataWidget* m_analyse;
    ExploreWidget* m_explore;
    ViewResultsTableWithHeader* m_resultsTable;
    ViewResultsGraphs* m_resultsGraphs;
    ExportTabs* m_export;
    PlotExporter* m_plotExporter;
    ExperimentTaskRunner* m_tasks;
    // The selection that an open clears, and whether the open has replaced the experiment since.
    QList<LibOrvidQt::ExperimentMvc::SortedIndex> m_selectionBeforeOpen;
    std::atomic<bool> m_openReplacedExperiment{false};
};

} // namespace Vostra::Gui
