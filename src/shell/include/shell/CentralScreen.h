#pragma once
// The central widget of the main window: the five stages over the eight stage screens, and
// the hub that keeps those screens in step (chamber selection, permissions, channels, plot
// settings, freeze requests and the export of every plot).

#include "shell/centraltabwidget/CentralTabWidget.h"

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}

namespace Vostra::Gui {

class AnalyseDataWidget;
class CompensationWidget;
class EditDataWidget;
class ExploreWidget;
class ExportTabs;
class PlotExporter;
class QCWidget;
class ViewResultsGraphs;
class ViewResultsTableWithHeader;

class CentralScreen : public CentralTabWidget::CentralTabWidget {
    Q_OBJECT

public:
    // Neither the data set nor the exporter is owned. ANALYZE DATA, plots, is open afterwards.
    CentralScreen(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                  QWidget* parent = nullptr);

    void loadCompensation(LibOrvid::CompensationWithName compensation);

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
    void onCurrentIndexChanged();
    void selectTabAfterOpenExperiment();
    void clearChamberSelection();

public slots:
    // Every screen re-checks the user's permissions; experimentLoaded follows.
    void checkWidgetsPermissions();
    // The experiment tasks: opening, adding, saving and applying a compensation.
    void doOpenExperiment(QString file_path);
    void openExperiment();
    void saveExperiment(bool asynch = true);
    void saveAsExperiment(bool asynch = true);
    // Shows the home page over the central screen until it closes; a recent file chosen there
    // opens without the save question, "OPEN" asks it first.
    void displayHomePage(QStringList recent_files);
    void setCompensation(Vostra::LibOrvid::CompensationWithName compensation, bool is_comming_from_io_menu);
    // Without a loaded experiment nothing changes.
    void refreshPlotSets();
    // The loaded experiment's audit trail in a modal pop-up; without an experiment, the
    // message that one is needed.
    void displayAuditTrail();

private slots:
    // Brings each plot page to the front, writes every plot into the directory and signals
    // plortExportDone in every case; a writer's failure is shown.
    void exportPlots(QString destination);
    void onAxisUpdated(QList<Vostra::LibOrvidQt::AxisParameter> parameters);

private:
    // Three quarters of the central screen's width and height.
    QSize popUpSize() const;
    // By slot name: pages without the selection slot are skipped.
    void setChamberSelectionOnAllPages(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes);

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
};

} // namespace Vostra::Gui
