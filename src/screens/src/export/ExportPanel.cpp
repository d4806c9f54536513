#include "screens/export/ExportPanel.h"

#include <QHBoxLayout>

namespace Vostra::Gui {

ExportPanel::ExportPanel(LibOrvidQt::Data::ExperimentDataSet* /*data_set*/, PlotExporter* /*plot_exporter*/,
                         QWidget* parent)
    : WidgetBackgroundFixer<QWidget>(parent)
{
    setObjectName(QStringLiteral("ExportPanel"));
    setStyleSheet(QStringLiteral("QWidget{background-color:white;}"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ExportPanel::onPlotExportDone() {}

} // namespace Vostra::Gui
