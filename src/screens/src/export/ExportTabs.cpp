#include "screens/export/ExportTabs.h"

namespace Vostra::Gui {

ExportTabs::ExportTabs(LibOrvidQt::Data::ExperimentDataSet* data_set, PlotExporter* plot_exporter, QWidget* parent)
    : WidgetWithChamberSelection(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("ExportTabs"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: white;"));
    static_cast<void>(plot_exporter);
    static_cast<void>(m_dataSet);
}

void ExportTabs::checkPermissions() {}

void ExportTabs::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& /*indexes*/) {}

} // namespace Vostra::Gui
