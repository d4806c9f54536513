#include "screens/export/ExportPanel.h"

#include "screens/export/ExportWidget.h"

#include <QHBoxLayout>

namespace Vostra::Gui {

ExportPanel::ExportPanel(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter, QWidget* parent)
    : WidgetBackgroundFixer<QWidget>(parent)
{
    setObjectName(QStringLiteral("ExportPanel"));
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_exportWidget = new ExportWidget(data_set, plot_exporter, this);
    layout->addWidget(m_exportWidget, 1);
    connect(m_exportWidget, &ExportWidget::requestPlotExport, this, &ExportPanel::requestPlotExport);
    connect(m_exportWidget, &ExportWidget::askForFreezeGui, this, &ExportPanel::askForFreezeGui);
    connect(m_exportWidget, &ExportWidget::releaseFreezeGui, this, &ExportPanel::releaseFreezeGui);
}

void ExportPanel::onPlotExportDone()
{
    m_exportWidget->onPoltExportDone();
}

} // namespace Vostra::Gui
