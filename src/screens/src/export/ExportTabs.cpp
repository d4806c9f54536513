#include "screens/export/ExportTabs.h"

#include "screens/export/ExportPanel.h"
#include "screens/export/ReportPanel.h"

#include "gui/style/StyleSheetRegistry.h"
#include "gui/widgets/LeftMenu.h"
#include "gui/widgets/TabWidget.h"
#include "libelectronicrecords/Permission.h"
#include "libelectronicrecords/Services.h"
#include "liborvidgui/helpers/SlotInvocation.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QHBoxLayout>
#include <QMetaObject>
#include <QPointer>
#include <QTabBar>

namespace Vostra::Gui {

namespace {

constexpr int reportTab = 1;
constexpr const char* exportSelectionSlot = "setChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>&)";

} // namespace

ExportTabs::ExportTabs(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter, QWidget* parent)
    : WidgetBackgroundFixer<WidgetWithChamberSelection>(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("ExportTabs"));
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
    setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_leftMenu = new LeftMenu(QString(), m_dataSet, this, QAbstractItemView::ExtendedSelection);
    m_tabs = new TabWidget(this);
    m_tabs->adaptiveTabWidth = true;
    StyleSheetRegistry::instance().applyStyle(QPointer<QWidget>(m_tabs->tabBar()), TabBar);
    layout->addWidget(m_leftMenu, 0);
    layout->addWidget(m_tabs, 1);

    m_exportPanel = new ExportPanel(m_dataSet, plot_exporter, nullptr);
    m_reportPanel = new ReportPanel(m_dataSet, nullptr);
    m_tabs->addTab(tr("Export"), m_exportPanel);
    m_tabs->addTab(tr("Regulatory Report"), m_reportPanel);

    connect(m_reportPanel, &ReportPanel::signatureChanged, this, &ExportTabs::signatureChanged);
    connect(m_leftMenu, &LeftMenu::currentSelectionChanged, m_dataSet,
            &LibOrvidQt::Data::ExperimentDataSet::onChamberSelectionChanged);
    connect(m_tabs, &TabWidget::currentIndexChanged, this, &ExportTabs::forwardChamberSelection, Qt::DirectConnection);
    connect(m_exportPanel, &ExportPanel::requestPlotExport, this, &ExportTabs::requestPlotExport);
    connect(m_exportPanel, &ExportPanel::askForFreezeGui, this, &ExportTabs::askForFreezeGui);
    connect(m_exportPanel, &ExportPanel::releaseFreezeGui, this, &ExportTabs::releaseFreezeGui);
    connect(this, &ExportTabs::onPlotExportDone, m_exportPanel, &ExportPanel::onPlotExportDone);
    connect(m_reportPanel, &ReportPanel::generatePdfReport, this, &ExportTabs::generatePdfReport);
    connect(m_reportPanel, &ReportPanel::displayAuditTrail, this, &ExportTabs::displayAuditTrail);
    m_tabs->setCurrentIndex(0);
}

void ExportTabs::checkPermissions()
{
    const auto& experiment = m_dataSet->experiment();
    m_exportPanel->setEnabled(experiment.hasPermission(LibElectronicRecords::Permission::ExportData));
    m_reportPanel->setReportPermission(experiment.hasPermission(LibElectronicRecords::Permission::GeneratePdfReport));
}

void ExportTabs::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& indexes)
{
    m_leftMenu->setChamberSelection(indexes);
}

void ExportTabs::forwardChamberSelection(std::size_t /*index*/)
{
    QWidget* page = m_tabs->currentWidget();
    if (page != nullptr && LibOrvidGui::hasSlot(page, exportSelectionSlot)) {
        QMetaObject::invokeMethod(page, "setChamberSelection", Qt::DirectConnection,
                                  Q_ARG(QList<LibOrvidQt::ExperimentMvc::SortedIndex>, m_dataSet->currentSelection()));
    }
}

void ExportTabs::showEvent(QShowEvent* event)
{
    WidgetBackgroundFixer<WidgetWithChamberSelection>::showEvent(event);
    if (!LibElectronicRecords::isRegulatedRun()) {
        m_tabs->hideTab(reportTab);
    }
    m_leftMenu->refreshChamberList();
}

} // namespace Vostra::Gui
