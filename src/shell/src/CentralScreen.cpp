#include "shell/CentralScreen.h"

#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/compensation/CompensationWidget.h"
#include "screens/experiment/EditDataWidget.h"
#include "screens/experiment/ExploreWidget.h"
#include "screens/experiment/QCWidget.h"
#include "screens/experiment/ViewResultsGraphs.h"
#include "screens/experiment/ViewResultsTableWithHeader.h"
#include "screens/export/ExportTabs.h"
#include "screens/plotexport/PlotExporter.h"
#include "shell/homepage/HomePage.h"
#include "shell/tasks/ExperimentTaskRunner.h"
#include "visualization/dotplots/RedrawBatch.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/helpers/SlotInvocation.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/widgets/AuditTrailViewer.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/AuditTrailModel.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <functional>

namespace Vostra::Gui {

namespace {

using LibOrvidQt::ExperimentMvc::SortedIndex;

constexpr const char* kSelectionSlot = "setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>&)";

void invokeSelection(QWidget* page, const char* typeName, const QList<SortedIndex>& indexes)
{
    if (LibOrvidGui::hasSlot(page, kSelectionSlot)) {
        QMetaObject::invokeMethod(page, "setChamberSelection", Qt::AutoConnection,
                                  QArgument<QList<SortedIndex>>(typeName, indexes));
    }
}

} // namespace

CentralScreen::CentralScreen(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter,
                             QWidget* parent)
    : CentralTabWidget::CentralTabWidget(parent), m_dataSet(data_set), m_plotExporter(plot_exporter)
{
    setObjectName(QStringLiteral("CentralScreen"));
    setStyleSheet(QStringLiteral("#CentralScreen{background-color:blue;}"));
    setAutoFillBackground(true);

    const std::size_t qcStage = addTab(tr("QUALITY CONTROL"));
    m_qc = new QCWidget(data_set, this, this);
    addSubTab(qcStage, tr("QC\nOutput"), m_qc);

    const std::size_t setupStage = addTab(tr("SETUP"));
    m_editData = new EditDataWidget(data_set, this);
    m_compensation = new CompensationWidget(data_set, this);
    addSubTab(setupStage, tr("Edit\nExperiment"), m_editData);
    addSubTab(setupStage, tr("Compensate\nSpillover"), m_compensation);

    const std::size_t analyseStage = addTab(tr("ANALYZE DATA"));
    m_analyse = new AnalyseDataWidget(data_set, plot_exporter, this);
    addSubTab(analyseStage, tr("Plots And\nPopulations"), m_analyse);
    m_explore = new ExploreWidget(data_set, this);
    addSubTab(analyseStage, tr("Explore\nZephrals"), m_explore);

    const std::size_t resultsStage = addTab(tr("VIEW RESULTS"));
    m_resultsTable = new ViewResultsTableWithHeader(data_set, this);
    m_resultsGraphs = new ViewResultsGraphs(data_set, plot_exporter, this);
    addSubTab(resultsStage, tr("Result\nTable"), m_resultsTable);
    addSubTab(resultsStage, tr("Advanced\nGraphs"), m_resultsGraphs);

    const std::size_t exportStage = addTab(tr("EXPORT"));
    m_export = new ExportTabs(data_set, plot_exporter, this);
    addSubTab(exportStage, QString(), m_export);

    openItem(2, 0);
    m_tasks = new ExperimentTaskRunner(this);

    connect(m_tasks, &ExperimentTaskRunner::finished, this, &CentralScreen::onConcurrentTaskFinished);
    connect(m_tasks, &ExperimentTaskRunner::started, this, &CentralScreen::heavyProcessingStarted);
    connect(m_compensation, &CompensationWidget::newCompensation,
            [this](const LibOrvid::CompensationWithName& compensation) { setCompensation(compensation, false); });
    connect(m_editData, &EditDataWidget::addClicked, [this] {
        if (m_dataSet != nullptr && m_dataSet->isExperimentLoaded()) {
            addNewExperiment();
        } else {
            chooseExperimentToOpen();
        }
    });
    connect(this, &CentralTabWidget::CentralTabWidget::tabOpened, this, &CentralScreen::onCurrentIndexChanged);
    if (data_set != nullptr) {
        connect(data_set, &LibOrvidQt::Data::ExperimentDataSet::axisUpdated, this, &CentralScreen::onAxisUpdated);
    }
    connect(m_export, &ExportTabs::requestPlotExport, this, &CentralScreen::exportPlots);
    connect(m_export, &ExportTabs::signatureChanged, this, &CentralScreen::checkWidgetsPermissions);
    connect(m_export, &ExportTabs::askForFreezeGui, [this] { emit heavyProcessingStarted(); });
    connect(m_export, &ExportTabs::releaseFreezeGui, [this] { emit heavyProcessingFinished(); });
    connect(this, &CentralScreen::plortExportDone, m_export, &ExportTabs::onPlotExportDone);
    connect(m_export, &ExportTabs::generatePdfReport, this, &CentralScreen::generatePdfReport);
    connect(m_export, &ExportTabs::displayAuditTrail, this, &CentralScreen::displayAuditTrail);
    connect(m_explore, &ExploreWidget::exclusionChanged, m_qc, &QCWidget::onExclusionChanged);
    connect(m_qc, &QCWidget::exclusionChanged, m_explore, &ExploreWidget::onExclusionChanged);
    connect(m_analyse, &AnalyseDataWidget::heavyProcessingStarted, this, &CentralScreen::heavyProcessingStarted);
    connect(m_analyse, &AnalyseDataWidget::heavyProcessingFinished, this, &CentralScreen::heavyProcessingFinished);
}

void CentralScreen::loadCompensation(LibOrvid::CompensationWithName compensation)
{
    m_compensation->onLoadCompensation(compensation);
}

void CentralScreen::onCurrentIndexChanged()
{
    if (m_dataSet == nullptr) {
        return;
    }
    invokeSelection(currentWidget(), "const QList<LibOrvidQt::ExperimentMvc::SortedIndex>&",
                    m_dataSet->currentSelection());
}

void CentralScreen::setChamberSelectionOnAllPages(const QList<SortedIndex>& indexes)
{
    for (QWidget* page : pages()) {
        invokeSelection(page, "QList<LibOrvidQt::ExperimentMvc::SortedIndex>", indexes);
    }
}

void CentralScreen::selectTabAfterOpenExperiment()
{
    QList<SortedIndex> rows;
    if (m_dataSet != nullptr && m_dataSet->chamberNameFilterModel() != nullptr) {
        const int count = m_dataSet->chamberNameFilterModel()->rowCount();
        for (int row = 0; row < count; ++row) {
            rows.append(SortedIndex(static_cast<std::uint64_t>(row)));
        }
    }
    setChamberSelectionOnAllPages(rows);
    openItem(2, 0);
}

void CentralScreen::clearChamberSelection()
{
    setChamberSelectionOnAllPages({});
}

void CentralScreen::checkWidgetsPermissions()
{
    m_editData->checkPermissions();
    m_compensation->checkPermissions();
    m_analyse->checkPermissions();
    m_explore->checkPermissions();
    m_resultsTable->checkPermissions();
    m_export->checkPermissions();
    m_qc->checkPermissions();
    emit experimentLoaded();
}

// The experiment tasks are in CentralScreenTasks.cpp.

void CentralScreen::refreshPlotSets()
{
    if (m_dataSet == nullptr || !m_dataSet->isExperimentLoaded()) {
        return;
    }
    m_analyse->loadNewPlotSets(m_dataSet->plotSets());
    m_compensation->loadNewPlotSets(m_dataSet->plotSets());
}

QSize CentralScreen::popUpSize() const
{
    return {qRound(width() * 75 / 100.0), qRound(height() * 75 / 100.0)};
}

void CentralScreen::displayHomePage(QStringList recent_files)
{
    auto* home = new HomePage(recent_files, this);
    LibOrvidGui::PopUpWidget popUp(this, home, popUpSize(), nullptr, false, LibOrvidGui::backgroundRect());
    popUp.setContainerStylesheet(
        QStringLiteral(".QWidget{border-image: url(:/images/homepage_background.png)  0 0 0 0 stretch stretch;}"));
    // The request runs once the pop-up is gone, so that what it shows lies over the screen.
    std::function<void()> request;
    const auto closeThen = [&popUp, &request](std::function<void()> next) {
        request = std::move(next);
        popUp.close();
    };
    connect(home, &HomePage::openExperiment, this, [this, closeThen] { closeThen([this] { openExperiment(); }); });
    connect(home, &HomePage::doOpenExperiment, this,
            [this, closeThen](const QString& path) { closeThen([this, path] { doOpenExperiment(path); }); });
    connect(home, &HomePage::help, this, [this, closeThen] { closeThen([this] { emit help(); }); });
    popUp.exec();
    if (request) {
        request();
    }
}

void CentralScreen::displayAuditTrail()
{
    if (m_dataSet == nullptr || !m_dataSet->isExperimentLoaded()) {
        LibOrvidGui::showNoExperimentMessage(this, StyleSheetRegistry::instance().highResolutionStyleSheet());
        return;
    }
    // Declared before the pop-up, so that the viewer inside it never outlives its model.
    LibOrvidQt::AuditTrailModel model(&m_dataSet->experiment());
    auto* viewer = new LibOrvidGui::AuditTrailViewer(&model, this);
    LibOrvidGui::PopUpWidget popUp(this, viewer, popUpSize(), nullptr, true, true, false,
                                   QStringLiteral("PopUpWidget"), LibOrvidGui::backgroundRect());
    popUp.exec();
}

void CentralScreen::exportPlots(QString destination)
{
    openItem(2, 0);
    m_analyse->showEachPlotTab();
    openItem(3, 1);
    m_analyse->showEachPlotTab();
    openItem(4, 0);
    QCoreApplication::processEvents();
    if (m_plotExporter != nullptr) {
        try {
            m_plotExporter->exportAllPlots(destination);
        } catch (const std::exception& error) {
            // The export screen waits for this run and reports its failure with its own.
            m_plotExporter->recordFailure(QString::fromUtf8(error.what()));
        }
    }
    emit plortExportDone();
}

// New axes reach every plot: those in front redraw one per turn of the event loop.
void CentralScreen::onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters)
{
    const Visualization::Dotplots::RedrawBatch batch;
    m_analyse->onAxisUpdated(parameters);
    m_explore->onAxisUpdated(parameters);
    m_resultsGraphs->onAxisUpdated(parameters);
    m_compensation->onAxisUpdated(parameters);
    m_qc->updateChannels();
}

} // namespace Vostra::Gui
