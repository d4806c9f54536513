#include "screens/export/ExportPanel.h"

#include "screens/export/ExportWidget.h"

#include <QHBoxLayout>
#include <QScrollArea>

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
    // The form keeps its size in a window too low for it (1366 x 768 with the menus): it
    // scrolls instead of squeezing its rows.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_exportWidget = new ExportWidget(data_set, plot_exporter, scroll);
    scroll->setWidget(m_exportWidget);
    layout->addWidget(scroll, 1);
    connect(m_exportWidget, &ExportWidget::requestPlotExport, this, &ExportPanel::requestPlotExport);
    connect(m_exportWidget, &ExportWidget::askForFreezeGui, this, &ExportPanel::askForFreezeGui);
    connect(m_exportWidget, &ExportWidget::releaseFreezeGui, this, &ExportPanel::releaseFreezeGui);
}

void ExportPanel::onPlotExportDone()
{
    m_exportWidget->onPoltExportDone();
}

} // namespace Vostra::Gui
