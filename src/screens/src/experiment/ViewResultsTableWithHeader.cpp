#include "screens/experiment/ViewResultsTableWithHeader.h"

namespace Vostra::Gui {

ViewResultsTableWithHeader::ViewResultsTableWithHeader(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : WidgetWithChamberSelectionWithHeader(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("ViewResultsTableWithHeader"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: white;"));
    static_cast<void>(m_dataSet);
}

void ViewResultsTableWithHeader::checkPermissions() {}

void ViewResultsTableWithHeader::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& /*indexes*/)
{
}

} // namespace Vostra::Gui
